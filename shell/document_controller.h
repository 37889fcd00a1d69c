// The image on show in the window: the Session both front ends drive, the reading of files on a
// thread of their own, opening (a file, a place of the collection, a recent file), closing, the
// 1581 partitions, and the file list that shows the directory (its selection and order). Every
// change of the session is followed by update(), which tells the window's features what changed
// through signals; they never poll the session.
#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/image_reader.h"
#include "text/message.h"
#include "viewer/place.h"
#include "viewer/session.h"

class DirectoryModel;
class FileList;
class QAction;
class QMenu;
class QModelIndex;
class QWidget;

class DocumentController : public QObject {
    Q_OBJECT

  public:
    // Dialogs and message boxes open over window.
    explicit DocumentController(QWidget* window);
    ~DocumentController() override;

    // The list that shows the session's directory, its selection and its order.
    void setList(FileList* list);

    kestrune::Session& session() { return session_; }
    const kestrune::Session& session() const { return session_; }

    // The File menu's items for images, in their order: New, Open, Open Recent, Close; and Leave
    // Partition. The View menu's: Undocumented opcodes, and BASIC dialect.
    void addOpenActions(QMenu* file);
    void addRecentAndClose(QMenu* file);
    void addPartitionAction(QMenu* file);
    void addViewActions(QMenu* view);

    // The name files written from the row on show are offered under, without its extension.
    QString suggestedStem() const;

    // Shows a message box, the window first brought up to date with the session.
    bool tell(const kestrune::Message& message);
    // Tells the window's features what changed in the session since the last update, then that
    // it is to be shown again (withAddress: the address box's text too, else it keeps what the
    // user typed).
    void update(bool withAddress);

  public slots:
    // Opens the image at path, as File > New and a drop do; a folder is handed to folderOpened.
    void openImage(const QString& path);
    // Opens the image a collection names, at its file.
    void openPlace(const kestrune::Place& place);
    void closeImage();
    void leavePartition();
    // Selects the row of a 1-based directory row in the list.
    void selectDirectoryRow(int row);
    void enterAddress(const QString& typed);
    void disassembleFromSys();
    void revert();
    // Opens the partition of a row of the list.
    void openPartition(const QModelIndex& index);

  signals:
    void folderOpened(const QString& folder);
    // Another directory is on show: an image opened or closed, a partition opened or left.
    void directoryChanged();
    // A view's pane has other content.
    void paneChanged(kestrune::ViewMode view);
    // The status line says something else.
    void statusChanged();
    // The session is to be shown again, after the signals above.
    void updated(bool withAddress);

  private:
    void chooseImage();
    void selectRow();
    void sortByColumn(int column);
    // Shows a directory that replaced the one on show (a partition opened or left).
    void ShowNewDirectory();
    // The sort arrow on the column the list is sorted by, none in directory order.
    void ShowSortArrow();
    // File > Open Recent: the files opened last, remembered between runs.
    void RememberFile(const QString& path);
    void ListRecentFiles();
    // Asks which of an archive's images to open.
    std::optional<std::size_t> ChooseMember(const std::vector<std::string>& names);

    QWidget* window_;
    FileList* list_ = nullptr;
    kestrune::Session session_;
    ImageReader reader_;
    DirectoryModel* model_;
    QMenu* recent_ = nullptr;
    QAction* leavePartition_ = nullptr;
    // What the last update told.
    std::uint64_t directoryShown_ = 0;
    std::array<std::uint64_t, kestrune::kViewCount> panesShown_{};
    std::u16string statusShown_;
};
