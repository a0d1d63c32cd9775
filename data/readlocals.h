// ReadLocals: reads every whole record of the data file "tavr2.dat" into a TLocals.
#pragma once

#include "data/locality.h"

namespace toolkit {
class TFileIn;
}

// The data file's bare name, resolved in the working directory.
inline constexpr const char* kDataFileName = "tavr2.dat";

// Fills the list with every whole record of "tavr2.dat" in file order; a trailing
// part-record is ignored. On failure it raises toolkit::EInOutError and leaves the list
// empty: no partial list is kept.
void ReadLocals(TLocals& list);

// The same through a file of the caller's.
void ReadLocals(TLocals& list, toolkit::TFileIn& file);
