#include "messaging/RecordingLevel.h"

namespace messaging::recordingLevel {

int pictureNumber(double m)
{
    if (m <= 0)
        return 1;
    // The bounds are computed as 0.05 · n so that a level of exactly such a value falls in
    // the lower step, as the table reads.
    for (int k = 2; k <= 19; ++k)
        if (m <= 0.05 * (k - 1))
            return k;
    return 20;
}

QString pictureName(double level)
{
    return QStringLiteral("VoiceSearchFeedback%1").arg(pictureNumber(level), 3, 10, QLatin1Char('0'));
}

}  // namespace messaging::recordingLevel
