#include "viewer/shown_directory.h"

#include <algorithm>
#include <numeric>

#include "image/directory.h"
#include "text/message.h"
#include "text/unicode.h"
#include "viewer/sorting.h"

namespace kestrune {

void ShownDirectory::Open(Volume volume, std::string fileName, std::u16string caption) {
    Clear();
    fileName_ = std::move(fileName);
    caption_ = std::move(caption);
    Show(std::move(volume));
}

void ShownDirectory::Close() {
    Clear();
    image_.reset();
    outer_.clear();
    readError_ = false;
    caption_ = kProductName;
}

void ShownDirectory::Clear() {
    diskName_.clear();
    diskId_.clear();
    dosType_.clear();
    blocksFree_ = 0;
    status_.clear();
    entries_.clear();
    rows_.clear();
    analysis_.reset();
    rowErrors_.clear();
    order_.clear();
    sortOrder_.clear();
    sortColumn_.reset();
    ++version_;
}

void ShownDirectory::Show(Volume volume) {
    const DiskFields& disk = volume.disk;
    if (disk.isGeosDisk) status_ = kGeosStatus;
    if (!volume.fault.empty()) status_ = volume.fault;
    if (!volume.errorBytes.empty()) {
        // An image with an error table says how many of its sectors carry an error.
        const auto errors = std::count_if(volume.errorBytes.begin(), volume.errorBytes.end(),
                                          [](std::uint8_t code) { return code > 1; });
        if (!status_.empty()) status_ += u"; ";
        status_ += Widen(std::to_string(errors)) +
                   (errors == 1 ? u" sector carries an error" : u" sectors carry errors");
    }
    ++version_;
    analysis_.reset();
    rowErrors_.clear();
    diskName_ = disk.diskName;
    diskId_ = disk.diskId;
    dosType_ = disk.dosType;
    // The free blocks show also for a disk without files.
    blocksFree_ = disk.blocksFree;
    geosDisk_ = disk.isGeosDisk;
    readError_ = volume.readError;
    entries_ = std::move(volume.entries);
    volume.entries.clear();
    rows_.resize(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i)
        FormatRow(entries_[i], disk.isGeosDisk, rows_[i]);
    order_.resize(entries_.size());
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    sortOrder_ = order_;
    image_ = std::move(volume);
}

int ShownDirectory::DirectoryRow(int position) const {
    if (position < 0 || position >= RowCount()) return 0;
    return static_cast<int>(order_[Index(position)]) + 1;
}

int ShownDirectory::PositionOf(int row) const {
    const auto found = std::find(order_.begin(), order_.end(), static_cast<std::size_t>(row - 1));
    return found == order_.end() ? -1 : static_cast<int>(found - order_.begin());
}

void ShownDirectory::SortBy(int column) {
    SortByColumn(sortOrder_, rows_, column);
    order_ = sortOrder_;
    sortColumn_ = column;
}

void ShownDirectory::Revert() {
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    sortColumn_.reset();
}

bool ShownDirectory::IsPartition(int position) const {
    return position >= 0 && position < RowCount() && Entry(position).partition;
}

bool ShownDirectory::OpenPartition(int position, int selected) {
    if (!image_ || !IsPartition(position)) return false;
    std::optional<Volume> partition = kestrune::OpenPartition(*image_, Entry(position));
    if (!partition) return false;
    // The directory it lies in keeps its entries, in directory order, its sort and its selection
    // for the way back. The caption names the partitions open, one inside the other.
    std::u16string_view name = Row(position)[ColumnFileName];
    while (!name.empty() && name.back() == u' ')
        name.remove_suffix(1);
    std::u16string caption = caption_ + u" > " + VisibleText(name);
    image_->entries = std::move(entries_);
    outer_.push_back({std::move(*image_), std::move(order_), std::move(sortOrder_), sortColumn_,
                      selected, caption_});
    caption_ = std::move(caption);
    Clear();
    Show(std::move(*partition));
    return true;
}

std::optional<int> ShownDirectory::LeavePartition() {
    if (outer_.empty()) return std::nullopt;
    Outer outer = std::move(outer_.back());
    outer_.pop_back();
    Clear();
    Show(std::move(outer.volume));
    order_ = std::move(outer.order);
    sortOrder_ = std::move(outer.sortOrder);
    sortColumn_ = outer.sortColumn;
    caption_ = std::move(outer.caption);
    return outer.selected;
}

const DiskAnalysis& ShownDirectory::Analysis() const {
    if (!analysis_) analysis_ = image_ ? AnalyseDisk(*image_, entries_) : DiskAnalysis{};
    return *analysis_;
}

std::u16string ShownDirectory::RowErrors(int position) const {
    // Only an image with error bytes has error sectors; the list asks for every cell it paints,
    // and need not follow every chain of every other image for it.
    if (!Holds(position) || image_->errorBytes.empty()) return {};
    // Each row follows its own chains, once: the whole check is not run for the list.
    const std::size_t entry = order_[Index(position)];
    if (rowErrors_.size() != entries_.size()) rowErrors_.assign(entries_.size(), std::nullopt);
    std::optional<std::u16string>& known = rowErrors_[entry];
    if (known) return *known;
    known.emplace();
    const std::vector<ErrorCrossing> crossings = ErrorSectorsOf(*image_, entries_[entry]);
    if (crossings.empty()) return *known;
    *known = u"Crosses sectors with errors:";
    for (const ErrorCrossing& crossing : crossings) {
        *known += u"\n" + SectorPlace(crossing.track, crossing.sector) + u", which carries " +
                  ErrorByteText(crossing.errorByte);
    }
    return *known;
}

}  // namespace kestrune
