// What the catalog's files share of an open index: its connection and the statements it keeps.
// Only the catalog's own files include this.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "collection/catalog.h"
#include "collection/sqlite_db.h"

namespace kestrune {

struct Catalog::Database {
    sqlite3* db = nullptr;
    std::string path;
    // Prepared once: it is asked for every file of a folder.
    std::optional<Statement> indexedAs;
    // Whether files were indexed anew since bytes no file holds were last forgotten.
    bool replaced = false;
    ~Database() { sqlite3_close_v2(db); }
};

// The partition rows an image lies in as the index keeps them: "3,1", outermost first.
std::string PartitionText(const std::vector<int>& rows);
std::vector<int> PartitionRows(const std::string& text);

}  // namespace kestrune
