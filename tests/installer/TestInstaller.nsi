; A product installer in miniature, built by the installer test with makensis and run silently
; under Wine. It reads the client's update options through Pelmor, records its findings and
; whether it runs silently in pelmor-values.txt beside itself, installs into the /Dir= folder, and
; calls Nurv's Install and (from its uninstaller) UnInstall as plain C functions through the
; System plug-in.
;
; Defines: OUTFILE (the setup file), PELMOR_DIR (folder of Pelmor.dll), NURV_DLL (Nurv.dll);
; VALUES_ONLY: the installer ends once its findings are written, installing nothing (the client's
; update test starts it from the update folder with the program folder of a test program).

Unicode false
Name "Kelvo"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$TEMP\KelvoInstallerTest"
ShowInstDetails nevershow
ShowUninstDetails nevershow

!addplugindir /x86-ansi "${PELMOR_DIR}"

VIProductVersion "1.0.1.8"
VIAddVersionKey /LANG=0 "ProductName" "Kelvo"
VIAddVersionKey /LANG=0 "FileDescription" "Kelvo test installer"
VIAddVersionKey /LANG=0 "FileVersion" "1, 0, 1, 8"
VIAddVersionKey /LANG=0 "ProductVersion" "1, 0, 1, 8"

Var ValuesFile

; Writes "<label>=<value of option>" for one option of the command line.
!macro WriteOption label option
  Pelmor::Pelmor "$CMDLINE" "${option}"
  Pop $1
  FileWrite $ValuesFile "${label}=[$1]$\r$\n"
!macroend

Function .onInit
  FileOpen $ValuesFile "$EXEDIR\pelmor-values.txt" w
  FileWrite $ValuesFile "cmdline=[$CMDLINE]$\r$\n"
  !insertmacro WriteOption "Dir" "/Dir="
  !insertmacro WriteOption "AutoRun" "/AutoRun="
  !insertmacro WriteOption "S" "/S"
  !insertmacro WriteOption "dir" "/dir="
  ; Only the text on the stack: the option name is empty, and so is the value.
  Push "$CMDLINE"
  Pelmor::Pelmor
  Pop $1
  FileWrite $ValuesFile "alone=[$1]$\r$\n"
  StrCpy $1 0
  IfSilent 0 +2
    StrCpy $1 1
  FileWrite $ValuesFile "silent=[$1]$\r$\n"
  FileClose $ValuesFile
!ifdef VALUES_ONLY
  Quit
!endif

  Pelmor::Pelmor "$CMDLINE" "/Dir="
  Pop $0
  StrCmp $0 "" +2
    StrCpy $INSTDIR $0
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninst.exe"
  InitPluginsDir
  File "/oname=$PLUGINSDIR\Nurv.dll" "${NURV_DLL}"
  System::Call "kernel32::GetCurrentProcessId() i .r0"
  System::Call "$PLUGINSDIR\Nurv.dll::Install(i r0, m '$EXEPATH') ?c"
SectionEnd

Section "Uninstall"
  InitPluginsDir
  File "/oname=$PLUGINSDIR\Nurv.dll" "${NURV_DLL}"
  System::Call "$PLUGINSDIR\Nurv.dll::UnInstall() ?c"
SectionEnd
