// The libFuzzer glue of one target: TZ_FUZZ_ENTRY names its entry function.
#include "FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return tzfuzz::TZ_FUZZ_ENTRY(data, size); }
