#include "collection/catalog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include "collection/catalog_database.h"
#include "collection/catalog_schema.h"
#include "collection/file_record.h"

namespace kestrune {

namespace {

// How often opening tries to make the journal a write-ahead log, 10 ms apart.
constexpr int kJournalTries = 500;

}  // namespace

std::string PartitionText(const std::vector<int>& rows) {
    std::string text;
    for (const int row : rows)
        text += (text.empty() ? "" : ",") + std::to_string(row);
    return text;
}

std::vector<int> PartitionRows(const std::string& text) {
    std::vector<int> rows;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t comma = text.find(',', at);
        rows.push_back(std::stoi(text.substr(at, comma - at)));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return rows;
}

Catalog::Catalog(std::unique_ptr<Database> database) : database_(std::move(database)) {}
Catalog::~Catalog() = default;
Catalog::Catalog(Catalog&&) noexcept = default;
Catalog& Catalog::operator=(Catalog&&) noexcept = default;

std::optional<Catalog> Catalog::Open(const std::string& path, bool rebuild, std::string& why) {
    const std::string rebuildHint = "; kestrune-cli index --rebuild makes it anew";
    if (rebuild) {
        // A damaged file cannot be emptied through SQLite: it is removed with its journals.
        for (const char* suffix : {"", "-wal", "-shm"})
            std::remove((path + suffix).c_str());
    }
    auto database = std::make_unique<Database>();
    database->path = path;
    if (sqlite3_open_v2(path.c_str(), &database->db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        why = "\"" + path + "\" cannot be opened: " + sqlite3_errmsg(database->db);
        return std::nullopt;
    }
    sqlite3* db = database->db;
    try {
        sqlite3_busy_timeout(db, 10000);
        // Each statement is done before the journal mode changes.
        std::int64_t found = 0;
        bool empty = false;
        {
            // Both read at one moment: another program may be making the index.
            Statement state(db,
                            "SELECT user_version, (SELECT count(*) FROM sqlite_master) "
                            "FROM pragma_user_version");
            state.Step();
            found = state.Integer(0);
            empty = state.Integer(1) == 0;
        }
        if (found > kCatalogVersion) {
            why = "\"" + path + "\" is the index of a newer Kestrune (layout " +
                  std::to_string(found) + "; this one reads " + std::to_string(kCatalogVersion) +
                  ")" + rebuildHint;
            return std::nullopt;
        }
        if (found == 0 && !empty) {
            why = "\"" + path + "\" is an SQLite database but no Kestrune index" + rebuildHint;
            return std::nullopt;
        }
        // The journal becomes a write-ahead log, so that readers never wait for a writer. Two
        // programs making an index at the same moment may keep each other from changing it:
        // each tries again until one has.
        for (int tries = 0;; ++tries) {
            try {
                Statement mode(db, "PRAGMA journal_mode=WAL");
                if (mode.Step() && mode.Text(0) == "wal") break;
            } catch (const std::runtime_error&) {
                const int code = sqlite3_errcode(db);
                if ((code != SQLITE_BUSY && code != SQLITE_LOCKED) || tries == kJournalTries) throw;
            }
            if (tries == kJournalTries)
                throw std::runtime_error("its journal stays a rollback journal");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        Exec(db, "PRAGMA synchronous=NORMAL;");
        BringUpToDate(db, found, empty);
    } catch (const std::runtime_error& error) {
        // A write that fails (a full disk, a file-size limit) says nothing of the file itself.
        const int code = sqlite3_errcode(db);
        why = code == SQLITE_FULL || code == SQLITE_IOERR || code == SQLITE_READONLY
                  ? "\"" + path + "\" cannot be written: " + error.what()
                  : "\"" + path + "\" is damaged or no SQLite database (" + error.what() + ")" +
                        rebuildHint;
        return std::nullopt;
    }
    return Catalog(std::move(database));
}

void Catalog::Interrupt() const {
    sqlite3_interrupt(database_->db);
}

std::optional<IndexedFile> Catalog::CurrentCounts(const std::string& path, std::uint64_t size,
                                                  std::int64_t modified) const {
    if (!database_->indexedAs)
        database_->indexedAs.emplace(
            database_->db,
            "SELECT s.size, s.modified, count(i.id), count(i.error), "
            "(SELECT count(*) FROM files f JOIN images j ON f.image = j.id WHERE j.source = s.id) "
            "FROM sources s LEFT JOIN images i ON i.source = s.id WHERE s.path = ?");
    Statement& query = *database_->indexedAs;
    query.Reset();
    query.Bind(1, path);
    if (!query.Step() || query.IsNull(0) || static_cast<std::uint64_t>(query.Integer(0)) != size ||
        query.Integer(1) != modified)
        return std::nullopt;
    IndexedFile held{static_cast<std::size_t>(query.Integer(2)),
                     static_cast<std::size_t>(query.Integer(4)),
                     static_cast<std::size_t>(query.Integer(3)),
                     {}};
    if (held.failed > 0) {
        Statement errors(database_->db,
                         "SELECT i.error FROM images i JOIN sources s ON i.source = s.id "
                         "WHERE s.path = ? AND i.error IS NOT NULL ORDER BY i.id");
        errors.Bind(1, path);
        while (errors.Step())
            held.errors.push_back(errors.Text(0));
    }
    return held;
}

namespace {

void ForgetSource(sqlite3* db, std::int64_t source) {
    Statement files(db,
                    "DELETE FROM files WHERE image IN (SELECT id FROM images WHERE source = ?)");
    files.Bind(1, source).Step();
    Statement images(db, "DELETE FROM images WHERE source = ?");
    images.Bind(1, source).Step();
    Statement sources(db, "DELETE FROM sources WHERE id = ?");
    sources.Bind(1, source).Step();
}

void ForgetUnusedContents(sqlite3* db) {
    Exec(db,
         "DELETE FROM contents WHERE id NOT IN "
         "(SELECT content FROM files WHERE content IS NOT NULL) AND id NOT IN "
         "(SELECT unpacked FROM files WHERE unpacked IS NOT NULL)");
    Exec(db, "DELETE FROM content_texts WHERE rowid NOT IN (SELECT id FROM contents)");
}

}  // namespace

IndexedFile CountsOf(const FileRecord& record) {
    IndexedFile counts;
    for (const ImageRecord& image : record.images) {
        ++counts.images;
        if (image.error) ++counts.failed;
        counts.files += image.files.size();
    }
    return counts;
}

IndexedFile Catalog::IndexFile(const std::string& path, std::uint64_t size, std::int64_t modified) {
    UnpackMemo memo;
    const SourceFile read{path, size, modified, ReadForIndex(path, memo)};
    const std::vector<NotStored> notStored = Store({&read, 1});
    if (!notStored.empty()) throw std::runtime_error(notStored.front().why);
    return CountsOf(read.record);
}

std::vector<NotStored> Catalog::Store(std::span<const SourceFile> files) {
    std::vector<NotStored> notStored;
    sqlite3* db = database_->db;
    Exec(db, "BEGIN IMMEDIATE");
    try {
        Statement old(db, "SELECT id FROM sources WHERE path = ?");
        Statement source(db, "INSERT INTO sources(path, size, modified) VALUES (?, ?, ?)");
        Statement image(db,
                        "INSERT INTO images(source, member, partition, format, disk_name, disk_id, "
                        "sha1, findings, error) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Statement content(db,
                          "INSERT OR IGNORE INTO contents(sha256, sha1, size, data) "
                          "VALUES (?, ?, ?, ?)");
        Statement contentId(db, "SELECT id FROM contents WHERE sha256 = ?");
        Statement text(db, "INSERT INTO content_texts(rowid, text) VALUES (?, ?)");
        Statement file(db,
                       "INSERT INTO files(image, row, name, type, blocks, load, content, unpacked) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        // The id of bytes stored once, with the text read from them.
        const auto stored = [&](std::span<const std::uint8_t> bytes, const Sha256Digest& sha256,
                                const Sha1Digest& sha1, const std::string& words) {
            content.Reset();
            content.Bind(1, sha256).Bind(2, sha1);
            content.Bind(3, static_cast<std::int64_t>(bytes.size())).Bind(4, bytes).Step();
            if (sqlite3_changes(db) > 0) {
                const std::int64_t id = sqlite3_last_insert_rowid(db);
                // A text is kept once, with the bytes it was read from.
                if (!words.empty()) {
                    text.Reset();
                    text.Bind(1, id).Bind(2, words).Step();
                }
                return id;
            }
            contentId.Reset();
            contentId.Bind(1, sha256);
            if (!contentId.Step()) throw std::runtime_error("a file's bytes vanished");
            return contentId.Integer(0);
        };
        for (std::size_t at = 0; at < files.size(); ++at) {
            const SourceFile& read = files[at];
            // Each file in a savepoint of its own, so that one that cannot be stored costs
            // nothing of the others.
            Exec(db, "SAVEPOINT source");
            try {
                old.Reset();
                old.Bind(1, read.path);
                if (old.Step()) {
                    ForgetSource(db, old.Integer(0));
                    database_->replaced = true;
                }
                source.Reset();
                source.Bind(1, read.path)
                    .Bind(2, static_cast<std::int64_t>(read.size))
                    .Bind(3, read.modified)
                    .Step();
                const std::int64_t sourceId = sqlite3_last_insert_rowid(db);
                for (const ImageRecord& held : read.record.images) {
                    image.Reset();
                    image.Bind(1, sourceId).Bind(3, PartitionText(held.partition));
                    if (held.member) image.Bind(2, *held.member);
                    image.Bind(4, held.format).Bind(5, held.diskName).Bind(6, held.diskId);
                    if (held.sha1) image.Bind(7, *held.sha1);
                    if (held.findings) image.Bind(8, *held.findings);
                    if (held.error) image.Bind(9, *held.error);
                    image.Step();
                    const std::int64_t imageId = sqlite3_last_insert_rowid(db);
                    for (const FileRow& row : held.files) {
                        file.Reset();
                        file.Bind(1, imageId).Bind(2, row.row).Bind(3, row.name).Bind(4, row.type);
                        file.Bind(5, row.blocks);
                        if (row.load) file.Bind(6, *row.load);
                        if (row.bytes)
                            file.Bind(7, stored(*row.bytes, row.sha256, row.sha1, row.text));
                        if (row.unpacked) {
                            file.Bind(8, stored(*row.unpacked, row.unpackedSha256, row.unpackedSha1,
                                                row.unpackedText));
                        }
                        file.Step();
                    }
                }
            } catch (const std::runtime_error& error) {
                if (IsIndexFault(db) || sqlite3_get_autocommit(db)) throw;
                notStored.push_back({at, error.what()});
                Exec(db, "ROLLBACK TO source");
            }
            Exec(db, "RELEASE source");
        }
        Exec(db, "COMMIT");
    } catch (...) {
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return notStored;
}

std::size_t Catalog::ForgetMissing(const std::string& folder,
                                   const std::vector<std::string>& present) {
    sqlite3* db = database_->db;
    std::vector<std::string> sorted = present;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::int64_t> gone;
    Statement under(db, "SELECT id, path FROM sources WHERE substr(path, 1, ?) = ?");
    under.Bind(1, static_cast<std::int64_t>(folder.size())).Bind(2, folder);
    while (under.Step()) {
        if (!std::binary_search(sorted.begin(), sorted.end(), under.Text(1)))
            gone.push_back(under.Integer(0));
    }
    if (gone.empty() && !database_->replaced) return 0;
    Exec(db, "BEGIN IMMEDIATE");
    for (const std::int64_t source : gone)
        ForgetSource(db, source);
    ForgetUnusedContents(db);
    Exec(db, "COMMIT");
    database_->replaced = false;
    return gone.size();
}

std::vector<FolderImage> Catalog::ImagesUnder(const std::string& folder) const {
    Statement statement(database_->db,
                        "SELECT s.path, i.member, i.partition, i.format, i.disk_name, i.error, "
                        "(SELECT count(*) FROM files f WHERE f.image = i.id) FROM sources s "
                        "JOIN images i ON i.source = s.id WHERE substr(s.path, 1, ?) = ? "
                        "ORDER BY s.path, i.id");
    statement.Bind(1, static_cast<std::int64_t>(folder.size())).Bind(2, folder);
    std::vector<FolderImage> images;
    while (statement.Step()) {
        FolderImage& image = images.emplace_back();
        image.place.image = statement.Text(0);
        if (!statement.IsNull(1)) image.place.member = statement.Text(1);
        image.place.partition = PartitionRows(statement.Text(2));
        image.format = statement.Text(3);
        image.diskName = statement.Text(4);
        if (!statement.IsNull(5)) image.error = statement.Text(5);
        image.files = static_cast<std::size_t>(statement.Integer(6));
    }
    return images;
}

}  // namespace kestrune
