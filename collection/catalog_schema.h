// The layout of the collection's index: its tables, and how an index of an older layout or a new,
// empty file is brought to the layout this program writes.
#pragma once

#include <sqlite3.h>

#include <cstdint>

namespace kestrune {

// Brings the index db, found at layout version found (0 for a new file, then empty), to this
// program's layout. Another program may be doing the same at the same moment: whoever writes
// first makes the change, once.
void BringUpToDate(sqlite3* db, std::int64_t found, bool empty);

}  // namespace kestrune
