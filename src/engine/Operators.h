#pragma once
// The operator functions, one per operator code. Each reads its parameters from the running
// operator and changes the working state by its target.

#include "engine/OperatorRun.h"

namespace vantor::operators {

void RegDown(OperatorRun& run);
void RegUp(OperatorRun& run);
void Capitalize(OperatorRun& run);
void RegShablon(OperatorRun& run);
void PrintQuote(OperatorRun& run);
void Translite(OperatorRun& run);
void Russian(OperatorRun& run);
void Utf8(OperatorRun& run);

void Add(OperatorRun& run);
void Delete(OperatorRun& run);
void Insert(OperatorRun& run);
void Replace(OperatorRun& run);

void Counter123(OperatorRun& run);
void CounterAbc(OperatorRun& run);
void OnNameExis(OperatorRun& run);
void Input(OperatorRun& run);

void RegExp(OperatorRun& run);

void PictSize(OperatorRun& run);
void Mp3Tag(OperatorRun& run);
void JpegExif(OperatorRun& run);
void ChangeMp3(OperatorRun& run);
void DelMp3Tag(OperatorRun& run);
void Html(OperatorRun& run);

void MpegAudio(OperatorRun& run);
void MpegPlus(OperatorRun& run);
void Monkey(OperatorRun& run);
void OggTag(OperatorRun& run);
void TwinVqTag(OperatorRun& run);
void Wav(OperatorRun& run);
void AacTag(OperatorRun& run);
void WmaTag(OperatorRun& run);
void ApeTag(OperatorRun& run);

void MusicTag(OperatorRun& run);
void PhotoMeta(OperatorRun& run);
void VideoMeta(OperatorRun& run);

} // namespace vantor::operators
