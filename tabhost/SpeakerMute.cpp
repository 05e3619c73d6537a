#include "tabhost/SpeakerMute.h"

#include <windows.h>
#include <mmsystem.h>

namespace {

// An open mixer device, closed on every path.
class ScopedMixer {
public:
    ScopedMixer() {
        if (::mixerOpen(&m_mixer, 0, 0, 0, 0) != MMSYSERR_NOERROR) m_mixer = nullptr;
    }
    ~ScopedMixer() {
        if (m_mixer) ::mixerClose(m_mixer);
    }
    ScopedMixer(const ScopedMixer&) = delete;
    ScopedMixer& operator=(const ScopedMixer&) = delete;
    HMIXEROBJ Object() const { return reinterpret_cast<HMIXEROBJ>(m_mixer); }
    bool IsOpen() const { return m_mixer != nullptr; }

private:
    HMIXER m_mixer = nullptr;
};

}  // namespace

void SetSpeakerMute(bool mute) {
    ScopedMixer mixer;
    if (!mixer.IsOpen()) return;

    MIXERLINEW line = {};
    line.cbStruct = sizeof(line);
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
    if (::mixerGetLineInfoW(mixer.Object(), &line, MIXER_GETLINEINFOF_COMPONENTTYPE) != MMSYSERR_NOERROR) return;

    MIXERCONTROLW control = {};
    control.cbStruct = sizeof(control);
    MIXERLINECONTROLSW controls = {};
    controls.cbStruct = sizeof(controls);
    controls.dwLineID = line.dwLineID;
    controls.dwControlType = MIXERCONTROL_CONTROLTYPE_MUTE;
    controls.cControls = 1;
    controls.cbmxctrl = sizeof(control);
    controls.pamxctrl = &control;
    if (::mixerGetLineControlsW(mixer.Object(), &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE) != MMSYSERR_NOERROR)
        return;

    MIXERCONTROLDETAILS_BOOLEAN value = {};
    value.fValue = mute ? 1 : 0;
    MIXERCONTROLDETAILS details = {};
    details.cbStruct = sizeof(details);
    details.dwControlID = control.dwControlID;
    details.cChannels = 1;
    details.cMultipleItems = 0;
    details.cbDetails = sizeof(value);
    details.paDetails = &value;
    ::mixerSetControlDetails(mixer.Object(), &details, MIXER_SETCONTROLDETAILSF_VALUE);
}
