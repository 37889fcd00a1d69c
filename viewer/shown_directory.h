// The directory on show: the image read, its header fields and rows with their texts, the order
// the list shows them in (sorted as a click on a column's header sorts, or in directory order),
// the 1581 partitions open one inside the other with the directories they lie in kept as they
// were left, and the disk's analysis, worked out when first asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "disk/disk_analysis.h"
#include "image/volume.h"
#include "text/message.h"
#include "viewer/row_texts.h"

namespace kestrune {

class ShownDirectory {
  public:
    // Shows volume, read from the file named fileName, under caption: its fields and rows, in
    // directory order.
    void Open(Volume volume, std::string fileName, std::u16string caption);
    // No image, no fields, no rows; the caption names the product.
    void Close();

    // The rows in the order the list shows them.
    int RowCount() const { return static_cast<int>(order_.size()); }
    const RowTexts& Row(int position) const { return rows_[order_[Index(position)]]; }
    const DirectoryEntry& Entry(int position) const { return entries_[order_[Index(position)]]; }
    // The texts of an entry by its index in directory order.
    const RowTexts& RowOfEntry(std::size_t entry) const { return rows_[entry]; }
    bool Holds(int position) const { return image_ && position >= 0 && position < RowCount(); }
    // The 1-based directory row at position (0 for none), and the position of one (-1 for none).
    int DirectoryRow(int position) const;
    int PositionOf(int row) const;
    void SortBy(int column);
    void Revert();
    const std::optional<int>& SortColumn() const { return sortColumn_; }

    // Opens the partition at position, the directory on show kept with selected, its row on
    // show, for the way back; false for a row that is no partition holding a directory.
    bool OpenPartition(int position, int selected);
    bool IsPartition(int position) const;
    // Goes back to the directory the partition on show lies in, as it was left: the row that
    // was on show there (-1 for none); nothing outside a partition.
    std::optional<int> LeavePartition();
    int PartitionDepth() const { return static_cast<int>(outer_.size()); }

    const Volume* Image() const { return image_ ? &*image_ : nullptr; }
    const std::string& FileName() const { return fileName_; }
    const std::u16string& Caption() const { return caption_; }
    const std::u16string& DiskName() const { return diskName_; }
    const std::u16string& DiskId() const { return diskId_; }
    const std::u16string& DosType() const { return dosType_; }
    int BlocksFree() const { return blocksFree_; }
    bool GeosDisk() const { return geosDisk_; }
    bool ReadError() const { return readError_; }
    // What the directory says in the status line: a GEOS disk, a fault, its error sectors.
    const std::u16string& Status() const { return status_; }
    // Changes whenever another directory is on show.
    std::uint64_t Version() const { return version_; }

    const DiskAnalysis& Analysis() const;
    // The error sectors the chains of the row at position cross, as a tooltip names them.
    std::u16string RowErrors(int position) const;

  private:
    // A directory a partition on show lies in, kept as it was left for the way back.
    struct Outer {
        Volume volume;
        std::vector<std::size_t> order, sortOrder;
        std::optional<int> sortColumn;
        int selected = -1;
        std::u16string caption;
    };

    static std::size_t Index(int position) { return static_cast<std::size_t>(position); }
    // Forgets the fields and rows.
    void Clear();
    void Show(Volume volume);

    std::optional<Volume> image_;
    std::vector<Outer> outer_;             // outermost first
    std::vector<DirectoryEntry> entries_;  // in directory order
    std::vector<RowTexts> rows_;           // the texts of each entry
    std::vector<std::size_t> order_;       // the list's positions: indexes into entries
    std::vector<std::size_t> sortOrder_;   // the order of the last sort, where the next starts
    std::optional<int> sortColumn_;        // the column of the last sort, until Revert
    bool readError_ = false;
    std::uint64_t version_ = 0;
    mutable std::optional<DiskAnalysis> analysis_;
    // By entry: the error sectors its chains cross, once asked for.
    mutable std::vector<std::optional<std::u16string>> rowErrors_;
    std::string fileName_;
    std::u16string caption_{kProductName};
    std::u16string diskName_, diskId_, dosType_, status_;
    int blocksFree_ = 0;
    bool geosDisk_ = false;
};

}  // namespace kestrune
