// Finding files in the index: the query a CatalogQuery makes (its conditions and the values bound
// to them), the byte scan of every file's bytes, and the hits read back.
#include "collection/catalog_query.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

#include "collection/catalog.h"
#include "collection/catalog_database.h"
#include "text/byte_pattern.h"
#include "text/parsing.h"
#include "text/unicode.h"

namespace kestrune {

namespace {

// A find of at most a few hits that names no file by its name, text, digest or bytes walks the
// files in the order they are listed in and stops at its last hit, when its load address is
// this common or it has none; otherwise it takes its hits by their load address and sorts them.
constexpr int kCommonLoadHits = 2000;

// Text as one quoted FTS5 phrase, matched as it stands.
std::string Phrase(std::string_view text) {
    std::string phrase = "\"";
    for (const char c : text)
        phrase += c == '"' ? std::string("\"\"") : std::string(1, c);
    return phrase + "\"";
}

// The longest run of a glob's own characters (outside *, ? and [...]): every name it matches
// holds it.
std::string LongestLiteral(std::string_view glob) {
    std::string longest, run;
    for (std::size_t i = 0; i < glob.size(); ++i) {
        const char c = glob[i];
        if (c == '*' || c == '?' || c == '[') {
            if (run.size() > longest.size()) longest = run;
            run.clear();
            if (c == '[') {
                // A class ends at the first ] after its first character.
                const std::size_t end = glob.find(']', i + 2);
                if (end == std::string_view::npos) return longest;
                i = end;
            }
            continue;
        }
        run += c;
    }
    return run.size() > longest.size() ? run : longest;
}

// The ids of the contents between first and last (inclusive) that hold pattern, read on a
// connection of its own.
std::vector<std::int64_t> ContentsHolding(const std::string& path, std::int64_t first,
                                          std::int64_t last, const std::vector<int>& pattern) {
    sqlite3* db = nullptr;
    const int opened =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> closing(db, sqlite3_close_v2);
    if (opened != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_busy_timeout(db, 10000);
    // Read, not mapped: mapping a page costs more than copying it, for a page read once.
    Exec(db, "PRAGMA mmap_size=0");
    std::vector<std::int64_t> found;
    Statement contents(db, "SELECT id, data FROM contents WHERE id BETWEEN ? AND ?");
    contents.Bind(1, first).Bind(2, last);
    while (contents.Step()) {
        if (FindBytePattern(contents.Blob(1), pattern)) found.push_back(contents.Integer(0));
    }
    return found;
}

// The ids of the contents of the index db (its file at path) that hold pattern: every file's
// bytes read once, a share of them on each core.
std::vector<std::int64_t> ContentsHolding(sqlite3* db, const std::string& path,
                                          const std::vector<int>& pattern) {
    std::int64_t first = 0, last = -1;
    {
        Statement range(db, "SELECT min(id), max(id) FROM contents");
        if (range.Step() && !range.IsNull(0)) {
            first = range.Integer(0);
            last = range.Integer(1);
        }
    }
    if (last < first) return {};
    const auto parts = static_cast<std::int64_t>(std::max(1u, std::thread::hardware_concurrency()));
    const std::int64_t share = (last - first) / parts + 1;
    std::vector<std::vector<std::int64_t>> found(static_cast<std::size_t>(parts));
    std::vector<std::exception_ptr> failed(static_cast<std::size_t>(parts));
    std::vector<std::thread> threads;
    for (std::int64_t part = 0; part < parts; ++part) {
        threads.emplace_back([&, part] {
            const auto at = static_cast<std::size_t>(part);
            try {
                const std::int64_t from = first + part * share;
                found[at] = ContentsHolding(path, from, std::min(last, from + share - 1), pattern);
            } catch (...) {
                failed[at] = std::current_exception();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::vector<std::int64_t> all;
    for (std::size_t part = 0; part < found.size(); ++part) {
        if (failed[part]) std::rethrow_exception(failed[part]);
        all.insert(all.end(), found[part].begin(), found[part].end());
    }
    return all;
}

}  // namespace

std::vector<CatalogHit> Catalog::Find(const CatalogQuery& query) const {
    std::vector<CatalogHit> hits;
    Each(query, [&](const CatalogHit& hit) { hits.push_back(hit); });
    return hits;
}

void Catalog::Each(const CatalogQuery& query,
                   const std::function<void(const CatalogHit&)>& take) const {
    sqlite3* db = database_->db;
    bool inListOrder = query.limit > 0 && !query.name && !query.text && !query.sha1 &&
                       !query.sha256 && !query.bytes;
    if (inListOrder && query.load) {
        Statement common(db, "SELECT count(*) FROM (SELECT 1 FROM files WHERE load = ? LIMIT " +
                                 std::to_string(kCommonLoadHits) + ")");
        common.Bind(1, static_cast<std::int64_t>(*query.load)).Step();
        inListOrder = common.Integer(0) >= kCommonLoadHits;
    }
    std::string sql =
        "SELECT s.path, i.member, i.partition, f.row, f.name, f.type, f.blocks, f.load, "
        "c.size, c.sha1, c.sha256, ";
    std::string from = inListOrder ? " FROM sources s CROSS JOIN images i ON i.source = s.id "
                                     "CROSS JOIN files f ON f.image = i.id"
                                   : " FROM files f JOIN images i ON f.image = i.id "
                                     "JOIN sources s ON i.source = s.id";
    from += " LEFT JOIN contents c ON f.content = c.id LEFT JOIN contents u ON f.unpacked = u.id";
    std::string where = " WHERE 1";
    using Bind = std::function<void(Statement&, int)>;
    std::vector<Bind> binds;
    // What a file's bytes must hold, as a condition on one of its contents: its own, or what it
    // unpacks to (the content's id and its row of contents), with its values.
    struct ContentCondition {
        std::function<std::string(std::string_view id, std::string_view row)> sql;
        Bind bind;
    };
    std::vector<ContentCondition> content;
    if (query.folder) {
        const std::string& folder = *query.folder;
        where += " AND substr(s.path, 1, ?) = ?";
        binds.push_back([folder](Statement& s, int at) {
            s.Bind(at, static_cast<std::int64_t>(folder.size()));
        });
        binds.push_back([folder](Statement& s, int at) { s.Bind(at, folder); });
    }
    if (query.name) {
        const std::string& name = *query.name;
        if (name.find_first_of("*?[") != std::string::npos) {
            where += " AND lower(f.name) GLOB lower(?)";
            binds.push_back([name](Statement& s, int at) { s.Bind(at, name); });
            // Only the names that hold its longest run of letters are tried, through their
            // trigrams.
            if (const std::string literal = LongestLiteral(name);
                Utf8ToUtf16(literal).size() >= 3) {
                const std::string phrase = Phrase(literal);
                where += " AND f.id IN (SELECT rowid FROM file_names WHERE file_names MATCH ?)";
                binds.push_back([phrase](Statement& s, int at) { s.Bind(at, phrase); });
            }
        } else if (Utf8ToUtf16(name).size() >= 3) {
            // Any part of the name, through its trigrams.
            const std::string phrase = Phrase(name);
            where += " AND f.id IN (SELECT rowid FROM file_names WHERE file_names MATCH ?)";
            binds.push_back([phrase](Statement& s, int at) { s.Bind(at, phrase); });
        } else {
            where += " AND instr(lower(f.name), lower(?)) > 0";
            binds.push_back([name](Statement& s, int at) { s.Bind(at, name); });
        }
    }
    if (query.load) {
        where += " AND f.load = ?";
        const std::int64_t load = *query.load;
        binds.push_back([load](Statement& s, int at) { s.Bind(at, load); });
    }
    if (query.type) {
        where += " AND replace(replace(f.type, '*', ''), '<', '') = lower(?)";
        const std::string type = *query.type;
        binds.push_back([type](Statement& s, int at) { s.Bind(at, type); });
    }
    if (query.format) {
        where += " AND i.format = lower(?)";
        const std::string format = *query.format;
        binds.push_back([format](Statement& s, int at) { s.Bind(at, format); });
    }
    for (const auto& [digest, column] :
         {std::pair(query.sha1, ".sha1"), std::pair(query.sha256, ".sha256")}) {
        if (!digest) continue;
        const std::optional<std::vector<std::uint8_t>> bytes = ParseHexBytes(*digest);
        if (!bytes) return;
        content.push_back({[suffix = std::string(column)](std::string_view, std::string_view row) {
                               return std::string(row) + suffix + " = ?";
                           },
                           [blob = *bytes](Statement& s, int at) { s.Bind(at, blob); }});
    }
    if (query.text) {
        const std::string& text = *query.text;
        if (Utf8ToUtf16(text).size() >= 3) {
            content.push_back(
                {[](std::string_view id, std::string_view) {
                     return std::string(id) +
                            " IN (SELECT rowid FROM content_texts WHERE "
                            "content_texts MATCH ?)";
                 },
                 [phrase = Phrase(text)](Statement& s, int at) { s.Bind(at, phrase); }});
        } else {
            content.push_back({[](std::string_view id, std::string_view) {
                                   return std::string(id) +
                                          " IN (SELECT rowid FROM content_texts WHERE "
                                          "instr(lower(text), lower(?)) > 0)";
                               },
                               [text](Statement& s, int at) { s.Bind(at, text); }});
        }
    }
    if (query.bytes) {
        // The contents that hold the bytes, each read once, kept for the query in a table of
        // this connection's own.
        Exec(db, "CREATE TEMP TABLE IF NOT EXISTS byte_hits(id INTEGER PRIMARY KEY)");
        Exec(db, "DELETE FROM byte_hits");
        Statement hit(db, "INSERT INTO byte_hits(id) VALUES (?)");
        for (const std::int64_t id : ContentsHolding(db, database_->path, *query.bytes)) {
            hit.Reset();
            hit.Bind(1, id).Step();
        }
        content.push_back({[](std::string_view id, std::string_view) {
                               return std::string(id) + " IN (SELECT id FROM byte_hits)";
                           },
                           [](Statement&, int) {}});
    }
    // A file matches by its own bytes, or else by what it unpacks to: then the hit says so.
    std::vector<Bind> flagBinds;
    const auto all = [&](std::string_view id, std::string_view row, std::vector<Bind>& into) {
        std::string conditions = "1";
        for (const ContentCondition& condition : content) {
            const std::string part = condition.sql(id, row);
            conditions += " AND " + part;
            if (part.find('?') != std::string::npos) into.push_back(condition.bind);
        }
        return "(" + conditions + ")";
    };
    if (content.empty()) {
        sql += "0";
    } else {
        sql += "NOT " + all("f.content", "c", flagBinds);
        where +=
            " AND (" + all("f.content", "c", binds) + " OR " + all("f.unpacked", "u", binds) + ")";
    }
    sql += from + where + " ORDER BY s.path, i.id, f.row";
    if (query.limit > 0) sql += " LIMIT " + std::to_string(query.limit);

    Statement statement(database_->db, sql);
    flagBinds.insert(flagBinds.end(), binds.begin(), binds.end());
    for (std::size_t i = 0; i < flagBinds.size(); ++i)
        flagBinds[i](statement, static_cast<int>(i) + 1);
    CatalogHit hit;
    while (statement.Step()) {
        hit = {};
        hit.place.image = statement.Text(0);
        if (!statement.IsNull(1)) hit.place.member = statement.Text(1);
        hit.place.partition = PartitionRows(statement.Text(2));
        hit.place.row = static_cast<int>(statement.Integer(3));
        hit.name = statement.Text(4);
        hit.type = statement.Text(5);
        hit.blocks = static_cast<int>(statement.Integer(6));
        if (!statement.IsNull(7)) hit.load = static_cast<int>(statement.Integer(7));
        hit.size = static_cast<std::uint64_t>(statement.Integer(8));
        if (!statement.IsNull(9)) hit.sha1 = statement.Hex(9);
        if (!statement.IsNull(10)) hit.sha256 = statement.Hex(10);
        hit.unpacked = statement.Integer(11) != 0;
        take(hit);
    }
}

}  // namespace kestrune
