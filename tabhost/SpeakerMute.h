// Muting the speakers through the legacy mixer interface: the mute control of the speakers
// destination of mixer device 0. Whether that silences the whole system or only this process is
// up to the Windows version. Failures (no mixer, no speakers line, no mute control) are silent.
#pragma once

void SetSpeakerMute(bool mute);
