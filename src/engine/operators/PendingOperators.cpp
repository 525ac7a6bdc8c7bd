// Operators whose families are still being written do nothing yet.

#include "engine/Operators.h"

namespace vantor::operators {

void PictSize(OperatorRun&) {}
void Mp3Tag(OperatorRun&) {}
void JpegExif(OperatorRun&) {}
void ChangeMp3(OperatorRun&) {}
void DelMp3Tag(OperatorRun&) {}
void Html(OperatorRun&) {}

void MpegAudio(OperatorRun&) {}
void MpegPlus(OperatorRun&) {}
void Monkey(OperatorRun&) {}
void OggTag(OperatorRun&) {}
void TwinVqTag(OperatorRun&) {}
void Wav(OperatorRun&) {}
void AacTag(OperatorRun&) {}
void WmaTag(OperatorRun&) {}
void ApeTag(OperatorRun&) {}

} // namespace vantor::operators
