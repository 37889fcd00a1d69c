// A thin wrapper over SQLite's C interface for the collection's index: one prepared statement
// with its values bound by position, statements run for their effect, and SQLite's words for an
// error with what the system says about it. Every failure throws std::runtime_error.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kestrune {

// SQLite's words for the last error of db, with what the system says where a write or read of
// the file failed: its reason, or the file-size limit in force (SQLite keeps no reason for a
// write past it).
std::string ErrorOf(sqlite3* db);

// Whether the last error of db is about the index as a whole (it cannot be written, or is
// damaged), not about what one file held.
bool IsIndexFault(sqlite3* db);

// One prepared statement; its values are bound from 1 on.
class Statement {
  public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int at, std::int64_t value);
    Statement& Bind(int at, std::string_view text);
    // No bytes are a blob of length 0, not NULL.
    Statement& Bind(int at, std::span<const std::uint8_t> blob);
    Statement& BindNull(int at);
    // Steps once: true while there is a row.
    bool Step();
    void Reset();

    std::int64_t Integer(int column) const;
    bool IsNull(int column) const;
    std::string Text(int column) const;
    std::span<const std::uint8_t> Blob(int column) const;
    // A blob column in hexadecimal, small letters.
    std::string Hex(int column) const;

  private:
    sqlite3_stmt* statement_ = nullptr;
};

// Runs sql (one statement or several) for its effect.
void Exec(sqlite3* db, std::string_view sql);

// The one number a query gives.
std::int64_t Single(sqlite3* db, std::string_view sql);

}  // namespace kestrune
