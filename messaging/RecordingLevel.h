#pragma once

// Which of the twenty level pictures ("VoiceSearchFeedback001" … "020") the recording
// indicator shows for a microphone level between 0 and 1: 001 for silence, then one step for
// each further 0.05 of level (002 up to 0.05, 003 up to 0.10, …, 019 up to 0.90), 020 above.

#include <QString>

namespace messaging::recordingLevel {

int pictureNumber(double level);
QString pictureName(double level);

}  // namespace messaging::recordingLevel
