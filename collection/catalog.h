// A collection's index: an SQLite file in WAL mode, so that the window and kestrune-cli can use
// one at the same time. It holds the files indexed (path, size, modification time), the images
// each holds (archive member, partition rows, format, disk name and ID, the SHA-1 of the image's
// bytes, the check's finding count, or why it could not be read), their files (row, name as the
// list shows it, type, blocks, load address) and every file's bytes once, by SHA-256, with names
// searchable by any part (FTS5, trigrams). Files are stored a few at a time, each batch one
// transaction: an indexer killed mid-run leaves the files it stored, and the next run indexes the
// rest.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "collection/catalog_query.h"
#include "collection/file_record.h"

namespace kestrune {

// The version of the layout this program writes (PRAGMA user_version).
inline constexpr int kCatalogVersion = 3;

// An image indexed under a folder: a file, an archive's member, or a partition in either.
struct FolderImage {
    Place place;  // by the file's absolute path; row 0
    std::string format;
    std::string diskName;
    std::size_t files = 0;
    std::optional<std::string> error;  // why it could not be read
};

struct DuplicatePlace {
    Place place;
    std::string name;
};

struct DuplicateFile {
    std::string sha256;
    std::uint64_t size = 0;
    std::vector<DuplicatePlace> places;
};

// What a collection holds more than once. Images are named by their places' labels.
struct Duplicates {
    std::vector<std::vector<std::string>> images;    // byte for byte the same
    std::vector<DuplicateFile> files;                // in two places or more
    std::vector<std::vector<std::string>> filesets;  // other bytes, the same files
};

struct IndexedFile {
    std::size_t images = 0;
    std::size_t files = 0;
    std::size_t failed = 0;           // images that could not be read
    std::vector<std::string> errors;  // why, for an indexed file found unchanged
};

IndexedFile CountsOf(const FileRecord& record);

// A file as read for the index, with the size and modification time it was read at.
struct SourceFile {
    std::string path;  // absolute
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    FileRecord record;
};

// A file of a batch that could not be stored: its place in the batch and why.
struct NotStored {
    std::size_t file = 0;
    std::string why;
};

// Its calls throw std::runtime_error with SQLite's words when the file turns out damaged.
class Catalog {
  public:
    // Opens the index at path, making it when there is none; nothing, with why, for a file that is
    // damaged, not an index or written by a newer version. rebuild empties it first.
    static std::optional<Catalog> Open(const std::string& path, bool rebuild, std::string& why);
    ~Catalog();
    Catalog(Catalog&&) noexcept;
    Catalog& operator=(Catalog&&) noexcept;

    // What the file at path (absolute) holds when it is indexed as it is now; nothing when it is
    // not indexed or has changed since.
    std::optional<IndexedFile> CurrentCounts(const std::string& path, std::uint64_t size,
                                             std::int64_t modified) const;
    // Indexes every image the file holds, in place of what was indexed of it before: read, then
    // stored.
    IndexedFile IndexFile(const std::string& path, std::uint64_t size, std::int64_t modified);
    // Stores files read, each in place of what was indexed of it before, in one transaction. A
    // file that cannot be stored is passed over, the rest kept: which and why are returned.
    // Throws when the index itself cannot be written (a full disk, a file-size limit); nothing
    // of the batch is then kept.
    std::vector<NotStored> Store(std::span<const SourceFile> files);
    // Forgets the indexed files under folder (absolute, ending in '/') that are not in present.
    std::size_t ForgetMissing(const std::string& folder, const std::vector<std::string>& present);

    // The images indexed under folder (absolute, ending in '/'), by path and in the order each
    // file holds them.
    std::vector<FolderImage> ImagesUnder(const std::string& folder) const;

    std::vector<CatalogHit> Find(const CatalogQuery& query) const;
    // The same hits one at a time, for a collection too large to hold them.
    void Each(const CatalogQuery& query, const std::function<void(const CatalogHit&)>& take) const;
    // Makes what this index's connection does now end at once with an error; safe to call
    // from another thread while the connection works, not after it is gone.
    void Interrupt() const;

    // Files of at least minBlocks blocks are counted as duplicates.
    Duplicates FindDuplicates(int minBlocks) const;

  private:
    struct Database;
    explicit Catalog(std::unique_ptr<Database> database);
    std::unique_ptr<Database> database_;
};

}  // namespace kestrune
