#include "collection/catalog_schema.h"

#include <string>
#include <string_view>

#include "collection/catalog.h"
#include "collection/sqlite_db.h"

namespace kestrune {

namespace {

// The files of an image in their order; and by load address, with what a hit shows of them: a
// find by load address reads the index alone, not a file's page for each hit.
constexpr std::string_view kFileIndexes =
    "CREATE INDEX files_image ON files(image, row);"
    "CREATE INDEX files_load ON files(load, image, row, name, type, blocks, content);";

constexpr std::string_view kSchema = R"(
CREATE TABLE sources(id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE, size INTEGER NOT NULL,
                     modified INTEGER NOT NULL);
CREATE TABLE images(id INTEGER PRIMARY KEY, source INTEGER NOT NULL REFERENCES sources(id),
                    member TEXT, partition TEXT NOT NULL, format TEXT NOT NULL,
                    disk_name TEXT NOT NULL, disk_id TEXT NOT NULL, sha1 BLOB, findings INTEGER,
                    error TEXT);
CREATE TABLE contents(id INTEGER PRIMARY KEY, sha256 BLOB NOT NULL UNIQUE, sha1 BLOB NOT NULL,
                      size INTEGER NOT NULL, data BLOB NOT NULL);
CREATE TABLE files(id INTEGER PRIMARY KEY, image INTEGER NOT NULL REFERENCES images(id),
                   row INTEGER NOT NULL, name TEXT NOT NULL, type TEXT NOT NULL,
                   blocks INTEGER NOT NULL, load INTEGER, content INTEGER REFERENCES contents(id),
                   unpacked INTEGER REFERENCES contents(id));
CREATE INDEX images_source ON images(source);
CREATE INDEX files_content ON files(content);
CREATE INDEX contents_sha1 ON contents(sha1);
CREATE VIRTUAL TABLE file_names USING fts5(name, tokenize='trigram', content='files',
                                           content_rowid='id');
CREATE VIRTUAL TABLE content_texts USING fts5(text, tokenize='trigram');
CREATE TRIGGER files_added AFTER INSERT ON files BEGIN
    INSERT INTO file_names(rowid, name) VALUES (new.id, new.name);
END;
CREATE TRIGGER files_removed AFTER DELETE ON files BEGIN
    INSERT INTO file_names(file_names, rowid, name) VALUES ('delete', old.id, old.name);
END;
)";

const std::string kVersionSet = "PRAGMA user_version=" + std::to_string(kCatalogVersion) + ";";

// Makes change in a write transaction when ask still gives was once it has begun: another program
// may be making the same change at the same moment, and whoever writes first makes it.
void ChangeWhileStill(sqlite3* db, std::string_view ask, std::int64_t was,
                      const std::string& change) {
    Exec(db, "BEGIN IMMEDIATE");
    if (Single(db, ask) == was) Exec(db, change);
    Exec(db, "COMMIT");
}

}  // namespace

void BringUpToDate(sqlite3* db, std::int64_t found, bool empty) {
    if (found == 1) {
        // Layout 1 looked a load address up in the files themselves, and kept an image's
        // files in no order.
        ChangeWhileStill(db, "PRAGMA user_version", 1,
                         "DROP INDEX IF EXISTS files_load; DROP INDEX IF EXISTS files_image; " +
                             std::string(kFileIndexes) + "PRAGMA user_version=2;");
    }
    if (found >= 1 && found <= 2) {
        // Layout 2 kept no unpacked program; its packed files are read again when they change.
        const bool has =
            Single(db, "SELECT count(*) FROM pragma_table_info('files') WHERE name = 'unpacked'") >
            0;
        ChangeWhileStill(db, "PRAGMA user_version", 2,
                         (has ? std::string()
                              : std::string("ALTER TABLE files ADD COLUMN unpacked INTEGER "
                                            "REFERENCES contents(id);")) +
                             kVersionSet);
    }
    if (empty) {
        ChangeWhileStill(db, "SELECT count(*) FROM sqlite_master", 0,
                         std::string(kSchema) + std::string(kFileIndexes) + kVersionSet);
    }
}

}  // namespace kestrune
