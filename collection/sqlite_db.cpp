#include "collection/sqlite_db.h"

#include <sys/resource.h>

#include <cstring>
#include <stdexcept>

#include "collection/hashes.h"
#include "text/number_text.h"
#include "text/unicode.h"

namespace kestrune {

std::string ErrorOf(sqlite3* db) {
    std::string text = sqlite3_errmsg(db);
    const int code = sqlite3_errcode(db);
    if (code != SQLITE_FULL && code != SQLITE_IOERR && code != SQLITE_CANTOPEN) return text;
    rlimit limit{};
    if (const int system = sqlite3_system_errno(db); system != 0) {
        text += std::string(" (") + std::strerror(system) + ")";
    } else if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        text += " (files may grow to " +
                Utf16ToUtf8(GroupedDecimal(static_cast<std::uint64_t>(limit.rlim_cur))) +
                " bytes here: ulimit -f)";
    }
    return text;
}

bool IsIndexFault(sqlite3* db) {
    switch (sqlite3_errcode(db)) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_NOMEM:
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_READONLY:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
            return true;
        default:
            return false;
    }
}

Statement::Statement(sqlite3* db, std::string_view sql) {
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) !=
        SQLITE_OK)
        throw std::runtime_error(ErrorOf(db));
}

Statement::~Statement() {
    sqlite3_finalize(statement_);
}

Statement& Statement::Bind(int at, std::int64_t value) {
    sqlite3_bind_int64(statement_, at, value);
    return *this;
}

Statement& Statement::Bind(int at, std::string_view text) {
    sqlite3_bind_text(statement_, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::Bind(int at, std::span<const std::uint8_t> blob) {
    // A null pointer would bind NULL.
    static constexpr std::uint8_t kNone = 0;
    sqlite3_bind_blob(statement_, at, blob.empty() ? &kNone : blob.data(),
                      static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::BindNull(int at) {
    sqlite3_bind_null(statement_, at);
    return *this;
}

bool Statement::Step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) throw std::runtime_error(ErrorOf(sqlite3_db_handle(statement_)));
    return false;
}

void Statement::Reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

std::int64_t Statement::Integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::string Statement::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return text == nullptr ? std::string() : std::string(text);
}

std::span<const std::uint8_t> Statement::Blob(int column) const {
    const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
    return {blob, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
}

std::string Statement::Hex(int column) const {
    return HexText(Blob(column));
}

void Exec(sqlite3* db, std::string_view sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, std::string(sql).c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        sqlite3_free(error);
        throw std::runtime_error(ErrorOf(db));
    }
}

std::int64_t Single(sqlite3* db, std::string_view sql) {
    Statement query(db, sql);
    query.Step();
    return query.Integer(0);
}

}  // namespace kestrune
