// The route analysis: segment headings, the two lanes of every segment and their corners.
#include "race/ScreenGame.h"

void TGameScreen::AnalyseRoute() {}
void TGameScreen::ComputeLanes() {}
void TGameScreen::TrimLaneCorners() {}
double LineSlope(const TSegment&) {
    return 0.0;
}
bool IsProperSegment(const TSegment&) {
    return false;
}
bool PointInBox(const TPoint&, const TSegment&) {
    return false;
}
std::uint8_t IntersectLines(const TSegment&, const TSegment&, TPoint&) {
    return 0;
}
