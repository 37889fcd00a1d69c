#include "viewer/session.h"

#include <algorithm>
#include <array>
#include <vector>

#include "image/geos_convert.h"
#include "image/loader.h"
#include "image/path_names.h"
#include "image/recognition.h"
#include "image/volume.h"
#include "machine/packer_signatures.h"
#include "text/byte_pattern.h"
#include "text/charsets.h"
#include "text/number_text.h"
#include "text/unicode.h"
#include "viewer/address_entry.h"
#include "viewer/picture_state.h"
#include "viewer/show_row.h"
#include "viewer/shown_directory.h"
#include "views/assembly_source.h"
#include "views/hex_dump.h"
#include "views/pages.h"
#include "views/palettes.h"
#include "views/pictures.h"

namespace kestrune {

namespace {

constexpr std::u16string_view kSelectAFile = u"Select a file";
constexpr std::u16string_view kNoDisk = u"No Disk";

}  // namespace

std::u16string_view InstructionsPage() {
    return kInstructionsPage;
}

struct Session::State {
    ShownDirectory directory;
    PictureState picture;

    // The row on show, and its panes.
    int selected = -1;
    ViewerState viewer;
    bool showsFile = false;
    std::optional<std::u16string> message;
    ViewMode view = ViewBasic;
    std::optional<std::u16string> page;
    std::optional<MarkedText> listing;
    TextPanes panes;
    std::optional<TextPanes> requested;  // the Assembly pane from a typed start address
    std::u16string status;               // what the row on show says, else the directory
    std::array<std::uint64_t, kViewCount> paneVersions{};  // the BASIC view's is the page's
    std::uint64_t changes = 0;
    std::optional<std::int32_t> sys;
    std::u16string addressText = u"0";
    bool addressEnabled = false;
    const std::u16string empty;

    // Marks every pane changed, or with assemblyOnly the Assembly pane alone.
    void PanesChanged(bool assemblyOnly = false) {
        ++changes;
        for (int pane = 0; pane < kViewCount; ++pane) {
            if (!assemblyOnly || pane == ViewAssembly) paneVersions[pane] = changes;
        }
    }

    // Every pane holds text, no file is on show.
    void ShowMessage(std::u16string_view text) {
        showsFile = false;
        sys.reset();
        message = std::u16string(text);
        page = MessagePage(text);
        listing.reset();
        requested.reset();
        picture.ShowFile(nullptr);
        addressText = u"0";
        PanesChanged();
    }

    // A directory came on show (or went): no row of it is, and the status line says what it says.
    void ShowDirectory() {
        selected = -1;
        status = directory.Status();
        ShowMessage(kSelectAFile);
    }

    const PicturePane& DrawnPicture() {
        return picture.Drawn(showsFile ? &viewer.fileChain : nullptr);
    }

    // Shows the selected row: a message, the file with every pane, or only a new disassembly when
    // a start address was asked for.
    bool ShowSelected() {
        const Volume* image = directory.Image();
        if (selected == -1 || image == nullptr) return false;
        RowDisplay display = ShowRow(*image, directory.Entry(selected), viewer);
        // The status line follows the row on show: what its file says, or else what the
        // directory says. A new disassembly of the same file leaves it.
        if (display.kind != RowDisplay::Kind::AssemblyOnly)
            status = display.status ? std::move(*display.status) : directory.Status();
        switch (display.kind) {
            case RowDisplay::Kind::Message:
                ShowMessage(display.message);
                return true;
            case RowDisplay::Kind::AssemblyOnly:
                requested = std::move(display.panes);
                break;
            case RowDisplay::Kind::Full:
                showsFile = true;
                message.reset();
                page = std::move(display.page);
                listing = std::move(display.listing);
                sys = display.sys;
                panes = std::move(display.panes);
                requested.reset();
                picture.ShowFile(display.picture, std::move(display.memoryPicture));
                addressEnabled = display.addressBoxEnabled;
                view = display.view;
                break;
        }
        if (display.addressBoxText) addressText = std::move(*display.addressBoxText);
        PanesChanged(display.kind == RowDisplay::Kind::AssemblyOnly);
        return true;
    }
};

Session::Session() : state_(std::make_unique<State>()) {}
Session::~Session() = default;

struct OpenedFile {
    LoadOutcome outcome;
    std::string fileName;
};

bool Session::Open(const std::string& path, const MessageHandler& tell,
                   const ImageChooser& choose) {
    Clear();
    return Show(*Read(path, tell, choose), tell);
}

void Session::Clear() {
    State& s = *state_;
    s.directory.Close();
    s.ShowDirectory();
}

std::shared_ptr<OpenedFile> Session::Read(const std::string& path, const MessageHandler& tell,
                                          const ImageChooser& choose) {
    const ChooseMember chooseMember = [&](const std::vector<std::string>& names) {
        return choose ? choose(names) : std::nullopt;
    };
    return std::make_shared<OpenedFile>(
        OpenedFile{LoadImage(path, tell, chooseMember), std::string(FileNameOf(path))});
}

bool Session::Show(OpenedFile& read, const MessageHandler& tell) {
    State& s = *state_;
    LoadOutcome& outcome = read.outcome;
    if (outcome.message) tell(*outcome.message);
    // A file not opened changes nothing of what is shown.
    if (!outcome.volume) return false;
    s.directory.Open(std::move(*outcome.volume), read.fileName, std::move(outcome.caption));
    outcome.volume.reset();
    s.ShowDirectory();

    const std::u16string fileName = VisibleUtf8(s.directory.FileName());
    if (s.directory.RowCount() > 0)
        tell(FilesFoundMessage(fileName, s.directory.DiskName(), s.directory.RowCount()));
    if (s.directory.ReadError()) tell(ReadErrorMessage(fileName));
    return true;
}

bool Session::Opened(const OpenedFile& read) {
    return read.outcome.volume.has_value();
}

bool Session::IsPartition(int position) const {
    return state_->directory.IsPartition(position);
}

bool Session::OpenPartition(int position) {
    State& s = *state_;
    if (!s.directory.OpenPartition(position, s.selected)) return false;
    s.ShowDirectory();
    return true;
}

bool Session::LeavePartition() {
    State& s = *state_;
    const std::optional<int> selected = s.directory.LeavePartition();
    if (!selected) return false;
    s.ShowDirectory();
    s.selected = *selected;
    s.ShowSelected();
    return true;
}

const DiskMap& Session::Map() const {
    return state_->directory.Analysis().map;
}

const std::vector<Finding>& Session::Findings() const {
    return state_->directory.Analysis().findings;
}

namespace {

const SectorCell* CellOf(const DiskMap& map, int track, int sector) {
    for (const MapTrack& mapped : map.tracks) {
        if (mapped.track != track) continue;
        if (sector < 0 || sector >= static_cast<int>(mapped.sectors.size())) return nullptr;
        return &mapped.sectors[static_cast<std::size_t>(sector)];
    }
    return nullptr;
}

std::u16string Decimal(long value) {
    return Widen(std::to_string(value));
}

}  // namespace

std::u16string Session::RowErrors(int position) const {
    return state_->directory.RowErrors(position);
}

const std::vector<std::uint8_t>& Session::DiskNameBytes() const {
    static const std::vector<std::uint8_t> none;
    const Volume* image = state_->directory.Image();
    return image != nullptr ? image->disk.nameBytes : none;
}

std::array<std::uint8_t, 16> Session::RowNameBytes(int position) const {
    if (position < 0 || position >= RowCount()) return {};
    return state_->directory.Entry(position).name;
}

int Session::DirectoryRow(int position) const {
    return state_->directory.DirectoryRow(position);
}

std::u16string Session::SectorDescription(int track, int sector) const {
    const ShownDirectory& directory = state_->directory;
    const SectorCell* cell = CellOf(Map(), track, sector);
    if (cell == nullptr) return {};
    std::u16string text = SectorPlace(track, sector) + u": ";
    text[0] = u'T';
    if (cell->row != 0) {
        std::u16string_view name =
            directory.RowOfEntry(static_cast<std::size_t>(cell->row - 1))[ColumnFileName];
        while (!name.empty() && name.back() == u' ')
            name.remove_suffix(1);
        text += u"\"" + std::u16string(name) + u"\" (row " + Decimal(cell->row) + u")";
    } else if (cell->system) {
        text += u"header, BAM or directory";
    } else {
        text += u"no file";
    }
    if (cell->free) text += *cell->free ? u"; free in the BAM" : u"; in use in the BAM";
    if (cell->BamDisagrees()) text += u" (which is wrong)";
    if (cell->error) text += u"; " + ErrorByteText(*cell->error);
    // A free sector that nothing holds has no link to speak of: its bytes are leftovers. One in
    // use that no file holds may be part of a chain the directory lost, so its link is named.
    if (cell->row == 0 && !cell->system && cell->free.value_or(false)) return text;
    if (cell->linkTrack != 0) {
        text += u"; links to " + Decimal(cell->linkTrack) + u"/" + Decimal(cell->linkSector);
    } else {
        text += u"; last block, " + Decimal(std::max(0, cell->linkSector - 1)) + u" bytes used";
    }
    return text;
}

std::u16string Session::SectorHex(int track, int sector) const {
    const Volume* image = state_->directory.Image();
    if (image == nullptr || CellOf(Map(), track, sector) == nullptr) return {};
    const std::uint32_t offset = *image->layout.Offset(track, sector);
    return HexDump(std::span(image->image.data).subspan(offset, 256), 0);
}

std::optional<std::u16string> Session::FilesFoundText() const {
    const ShownDirectory& directory = state_->directory;
    if (directory.RowCount() == 0) return std::nullopt;
    return FilesFoundMessage(VisibleUtf8(directory.FileName()), directory.DiskName(),
                             directory.RowCount())
        .text;
}

int Session::PartitionDepth() const {
    return state_->directory.PartitionDepth();
}

void Session::Close() {
    State& s = *state_;
    s.directory.Close();
    s.ShowDirectory();
    s.message.reset();
    s.page.reset();
    s.view = ViewBasic;
    s.status = kNoDisk;
}

std::span<const std::string_view> Session::OpenPatterns() {
    return kestrune::OpenPatterns();
}

std::string_view Session::Format() const {
    const Volume* image = state_->directory.Image();
    return image != nullptr ? std::string_view(image->format) : std::string_view();
}

bool Session::ReadError() const {
    return state_->directory.ReadError();
}
const std::string& Session::FileName() const {
    return state_->directory.FileName();
}
const std::u16string& Session::Caption() const {
    return state_->directory.Caption();
}
const std::u16string& Session::DiskName() const {
    return state_->directory.DiskName();
}
const std::u16string& Session::DiskId() const {
    return state_->directory.DiskId();
}
const std::u16string& Session::DosType() const {
    return state_->directory.DosType();
}
int Session::BlocksFree() const {
    return state_->directory.BlocksFree();
}
const std::u16string& Session::Status() const {
    return state_->status;
}

int Session::RowCount() const {
    return state_->directory.RowCount();
}

const RowTexts& Session::Row(int position) const {
    return state_->directory.Row(position);
}

void Session::SortBy(int column) {
    state_->directory.SortBy(column);
    state_->selected = -1;
}

void Session::Revert() {
    state_->directory.Revert();
    state_->selected = -1;
}

std::optional<int> Session::SortColumn() const {
    return state_->directory.SortColumn();
}

std::uint64_t Session::DirectoryVersion() const {
    return state_->directory.Version();
}

int Session::PositionOfDirectoryRow(int row) const {
    return state_->directory.PositionOf(row);
}

std::string Session::ExportName(int position) const {
    const ShownDirectory& directory = state_->directory;
    if (!directory.Holds(position)) return {};
    const DirectoryEntry& entry = directory.Entry(position);
    const std::optional<std::u16string> message = EntryMessage(entry);
    const std::string name = ExportFileName(entry, directory.GeosDisk(), ExportFormat::Native);
    if (!message) return name;
    if (*message != GeosFileMessage(GeosTypeName(entry.geosType))) return {};
    return name.substr(0, name.rfind('.')) + ".cvt";
}

std::optional<ExportedFile> Session::ExportFile(int position, ExportFormat format) const {
    const ShownDirectory& directory = state_->directory;
    if (!directory.Holds(position)) return std::nullopt;
    const Volume& image = *directory.Image();
    const DirectoryEntry& entry = directory.Entry(position);
    std::string name = ExportFileName(entry, directory.GeosDisk(), format);
    std::vector<std::uint8_t> bytes;
    const std::optional<std::u16string> message = EntryMessage(entry);
    const bool geosFile = message && *message == GeosFileMessage(GeosTypeName(entry.geosType));
    std::optional<std::vector<std::uint8_t>> cvt;
    if (geosFile) cvt = GeosConvertFile(image, entry);
    if (cvt) {
        // A GEOS file goes out in the Convert layout, its info block and records with it.
        bytes = std::move(*cvt);
        if (format == ExportFormat::Native) name = name.substr(0, name.rfind('.')) + ".cvt";
    } else if (message) {
        // The other rows that show a message name no file.
        return std::nullopt;
    } else {
        FileChain chain;
        ReadFile(chain, image, entry);
        bytes.assign(chain.Data().begin(), chain.Data().end());
    }
    if (state_->viewer.showUnpacked && format == ExportFormat::Native && !message &&
        entry.loadAddress) {
        // The bytes just read: their load address, then the program.
        const UnpackedProgram unpacked =
            bytes.size() > 2 ? Unpack(*entry.loadAddress, std::span(bytes).subspan(2))
                             : UnpackedProgram{};
        if (unpacked.unpacked) {
            bytes = unpacked.Prg();
            name = name.substr(0, name.rfind('.')) + ".unpacked.prg";
        }
    }
    if (format == ExportFormat::P00) bytes = P00Container(entry, bytes);
    return ExportedFile{std::move(name), std::move(bytes)};
}

bool Session::Select(int position) {
    State& s = *state_;
    if (position == s.selected) return false;
    s.viewer.gotoAddress = 0;
    s.selected = position;
    return s.ShowSelected();
}

int Session::SelectedRow() const {
    return state_->selected;
}

bool Session::ShowsFile() const {
    return state_->showsFile;
}
const std::optional<std::u16string>& Session::Message() const {
    return state_->message;
}
ViewMode Session::View() const {
    return state_->view;
}

void Session::ChooseView(ViewMode view) {
    state_->addressEnabled = view == ViewAssembly;
    state_->view = view;
}

const std::optional<std::u16string>& Session::Page() const {
    return state_->page;
}
const std::optional<MarkedText>& Session::Listing() const {
    return state_->listing;
}

const std::u16string& Session::PaneText(ViewMode view) {
    State& s = *state_;
    if (s.message) return *s.message;
    if (!s.showsFile) return s.empty;
    if (view == ViewBasic) return *s.page;
    if (view == ViewPicture) {
        s.DrawnPicture();
        return s.picture.Text();
    }
    if (view == ViewAssembly && s.requested) return s.requested->Text(ViewAssembly);
    return s.panes.Text(view);
}

std::vector<std::int16_t> Session::PaneCodes(ViewMode view) const {
    const State& s = *state_;
    if (s.message || !s.showsFile) return {};
    return s.panes.Codes(view);
}

bool Session::WritePane(ViewMode view, const TextSink& sink) {
    State& s = *state_;
    if (!s.showsFile || RowOfView(view).text == nullptr) return sink(PaneText(view));
    return view == ViewAssembly && s.requested ? s.requested->Write(view, sink)
                                               : s.panes.Write(view, sink);
}

bool Session::WritePaneUtf8(ViewMode view, const Utf8Sink& sink) {
    State& s = *state_;
    if (!s.showsFile || RowOfView(view).text == nullptr) return sink(Utf16ToUtf8(PaneText(view)));
    return view == ViewAssembly && s.requested ? s.requested->WriteUtf8(view, sink)
                                               : s.panes.WriteUtf8(view, sink);
}

void Session::SetPaneLimit(std::size_t bytes) {
    state_->viewer.paneLimit = bytes;
}

bool Session::PanesCut() const {
    return state_->showsFile && state_->panes.Cut();
}

void Session::SetAllOpcodes(bool allOpcodes) {
    State& s = *state_;
    if (s.viewer.allOpcodes == allOpcodes) return;
    s.viewer.allOpcodes = allOpcodes;
    s.panes.SetAllOpcodes(allOpcodes);
    if (s.requested) s.requested->SetAllOpcodes(allOpcodes);
    s.PanesChanged(true);
}

const PicturePane& Session::Picture() {
    return state_->DrawnPicture();
}

std::vector<std::uint8_t> Session::PictureRgb(std::string_view palette) {
    const PicturePane& pane = Picture();
    const auto chosen =
        std::find_if(kestrune::Palettes.begin(), kestrune::Palettes.end(),
                     [&](const Palette& candidate) { return candidate.key == palette; });
    return kestrune::PictureRgb(
        std::span<const std::uint8_t>(pane.pixels),
        (chosen != kestrune::Palettes.end() ? *chosen : kestrune::Palettes[0]).rgb);
}

bool Session::SetPictureFormat(std::string_view key) {
    State& s = *state_;
    bool changed = false;
    if (!s.picture.Choose(key, changed)) return false;
    if (changed) s.paneVersions[ViewPicture] = ++s.changes;
    return true;
}

void Session::SetPictureColours(const PictureColourChoice& colours) {
    State& s = *state_;
    s.picture.SetColours(colours);
    s.paneVersions[ViewPicture] = ++s.changes;
}

bool Session::PictureTakesColours() {
    return state_->showsFile && state_->picture.TakesColours();
}

std::vector<std::string_view> Session::ColourNames() {
    return {kestrune::ColourNames.begin(), kestrune::ColourNames.end()};
}

std::string_view Session::DetectedPictureFormat() const {
    return state_->picture.DetectedKey();
}

std::string_view Session::ChosenPictureFormat() const {
    return state_->picture.ChosenKey();
}

std::vector<PictureFormatChoice> Session::PictureFormats() {
    std::vector<PictureFormatChoice> choices;
    for (const PictureFormat& format : kestrune::PictureFormats)
        choices.push_back({format.key, format.name});
    return choices;
}

std::vector<PaletteChoice> Session::Palettes() {
    std::vector<PaletteChoice> choices;
    for (const Palette& palette : kestrune::Palettes)
        choices.push_back({palette.key, palette.name, palette.rgb});
    return choices;
}

std::u16string Session::AssemblySource() const {
    const State& s = *state_;
    if (!s.showsFile) return s.message.value_or(std::u16string());
    return kestrune::AssemblySource(s.viewer.fileChain.Data());
}

bool Session::WriteAssemblySource(const TextSink& sink) const {
    const State& s = *state_;
    if (!s.showsFile) return sink(s.message.value_or(std::u16string()));
    return kestrune::WriteAssemblySource(s.viewer.fileChain.Data(), sink);
}

SearchHits Session::FindBytesInHexPane(const std::vector<int>& pattern) const {
    const State& s = *state_;
    SearchHits hits;
    if (!s.showsFile) return hits;
    const FileChain& chain = s.viewer.fileChain;
    const auto content = chain.Content();
    for (const std::size_t at : FindBytes(content, pattern)) {
        hits.hitStarts.push_back(hits.ranges.size());
        for (std::size_t i = at; i < at + pattern.size(); ++i) {
            const std::size_t offset = HexDumpOffset(chain.startAddress, i);
            // Bytes side by side on one line share a range: "a9 00".
            if (hits.ranges.size() > hits.hitStarts.back() &&
                hits.ranges.back().begin + hits.ranges.back().length + 1 == offset) {
                hits.ranges.back().length += 3;
            } else {
                hits.ranges.push_back({offset, 2});
            }
        }
    }
    return hits;
}

std::uint64_t Session::PaneVersion(ViewMode view) const {
    return state_->paneVersions[view];
}

bool Session::SetBasicDialect(std::string_view key) {
    State& s = *state_;
    std::optional<kestrune::BasicDialect> dialect;
    if (key != "auto") {
        const auto found = std::find(kBasicDialectKeys.begin(), kBasicDialectKeys.end(), key);
        if (found == kBasicDialectKeys.end()) return false;
        dialect = static_cast<kestrune::BasicDialect>(found - kBasicDialectKeys.begin());
    }
    if (dialect == s.viewer.basicDialect) return true;
    s.viewer.basicDialect = dialect;
    if (s.showsFile) {
        // The file is shown again in its new listing; the view on show stays.
        const ViewMode view = s.view;
        s.viewer.gotoAddress = 0;
        s.ShowSelected();
        s.view = view;
        s.addressEnabled = view == ViewAssembly;
    }
    return true;
}

void Session::SetShowUnpacked(bool showUnpacked) {
    State& s = *state_;
    if (s.viewer.showUnpacked == showUnpacked) return;
    s.viewer.showUnpacked = showUnpacked;
    if (s.showsFile) {
        s.viewer.gotoAddress = 0;
        s.ShowSelected();
    }
}

bool Session::ShowsUnpacked() const {
    return state_->viewer.showUnpacked;
}

namespace {

// The chain of the program of the row at position, read; nothing for a row that holds no
// program with a load address.
std::optional<FileChain> ProgramChain(const ShownDirectory& directory, int position) {
    if (!directory.Holds(position)) return std::nullopt;
    const DirectoryEntry& entry = directory.Entry(position);
    if (!entry.loadAddress || EntryMessage(entry)) return std::nullopt;
    FileChain chain;
    ReadFile(chain, *directory.Image(), entry);
    chain.hasLoadAddress = true;
    chain.startAddress = *entry.loadAddress;
    return chain;
}

}  // namespace

std::string Session::RowPacker(int position) const {
    const std::optional<FileChain> chain = ProgramChain(state_->directory, position);
    if (!chain) return {};
    return std::string(
        PackerOfProgram(static_cast<std::uint16_t>(chain->startAddress), chain->Content()));
}

std::optional<UnpackedProgram> Session::UnpackRow(int position,
                                                  std::optional<std::uint16_t> start) const {
    const std::optional<FileChain> chain = ProgramChain(state_->directory, position);
    if (!chain) return std::nullopt;
    return Unpack(static_cast<std::uint16_t>(chain->startAddress), chain->Content(), start);
}

std::vector<std::pair<std::string_view, std::string_view>> Session::BasicDialects() {
    std::vector<std::pair<std::string_view, std::string_view>> dialects;
    for (int i = 0; i < kBasicDialectCount; ++i)
        dialects.emplace_back(kBasicDialectKeys[i], kBasicDialectNames[i]);
    return dialects;
}

std::optional<std::int32_t> Session::SysEntry() const {
    return state_->sys;
}

void Session::DisassembleFromSys(const MessageHandler& tell) {
    if (!state_->sys) return;
    std::u16string typed;
    AppendDecimal(typed, *state_->sys);
    if (EnterAddress(typed, tell)) ChooseView(ViewAssembly);
}

const std::u16string& Session::AddressText() const {
    return state_->addressText;
}
bool Session::AddressEnabled() const {
    return state_->addressEnabled;
}
std::int32_t Session::RangeStart() const {
    return state_->viewer.rangeStart;
}
std::int32_t Session::RangeEnd() const {
    return state_->viewer.rangeEnd;
}

bool Session::EnterAddress(std::u16string_view typed, const MessageHandler& tell) {
    State& s = *state_;
    // Without a file on show there is no file for the address to lie in.
    if (!s.showsFile) return true;
    s.addressText = typed;
    const AddressJudgement judgement = JudgeAddress(typed, s.viewer.rangeStart, s.viewer.rangeEnd);
    if (judgement.message) {
        tell(*judgement.message);
        if (judgement.message->id == MessageId::AddressOutOfRange) {
            s.addressText.clear();
            AppendDecimal(s.addressText, s.viewer.disasmStart);
        }
        return false;
    }
    s.viewer.gotoAddress = judgement.address;
    s.ShowSelected();
    return true;
}

}  // namespace kestrune
