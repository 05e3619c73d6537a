/*
 * Goes from the mixer device to its speakers line, then to that line's mute control, and writes
 * the new state there. Each step needs an identifier found by the previous one, so a failed lookup
 * returns with the mute state unchanged.
 */
#include "tabhost/SpeakerMute.h"

#include <windows.h>
#include <mmsystem.h>

#include "tools/system/ScopedHandle.h"

void SetSpeakerMute(bool mute) {
    CScopedMixer mixer;
    if (::mixerOpen(mixer.Receive(), 0, 0, 0, 0) != MMSYSERR_NOERROR) {
        mixer.Release();  // a failed open leaves no device to close
        return;
    }
    const HMIXEROBJ object = reinterpret_cast<HMIXEROBJ>(mixer.Get());

    MIXERLINEW line = {};
    line.cbStruct = sizeof(line);
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
    if (::mixerGetLineInfoW(object, &line, MIXER_GETLINEINFOF_COMPONENTTYPE) != MMSYSERR_NOERROR) return;

    MIXERCONTROLW control = {};
    control.cbStruct = sizeof(control);
    MIXERLINECONTROLSW controls = {};
    controls.cbStruct = sizeof(controls);
    controls.dwLineID = line.dwLineID;
    controls.dwControlType = MIXERCONTROL_CONTROLTYPE_MUTE;
    // Asks for a single control of the given type, which the call writes into control through
    // pamxctrl.
    controls.cControls = 1;
    controls.cbmxctrl = sizeof(control);
    controls.pamxctrl = &control;
    if (::mixerGetLineControlsW(object, &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE) != MMSYSERR_NOERROR)
        return;

    MIXERCONTROLDETAILS_BOOLEAN value = {};
    value.fValue = mute ? 1 : 0;
    MIXERCONTROLDETAILS details = {};
    details.cbStruct = sizeof(details);
    details.dwControlID = control.dwControlID;
    // One channel with one value applies the setting to all channels of the line alike, so the
    // channel count need not be known.
    details.cChannels = 1;
    details.cMultipleItems = 0;
    details.cbDetails = sizeof(value);
    details.paDetails = &value;
    ::mixerSetControlDetails(object, &details, MIXER_SETCONTROLDETAILSF_VALUE);
}
