// Taking out what is on show: File > Export... writes the view on show (its whole text, also where
// the pane shows only the first part of a large file; the Assembly view also as 64tass source),
// File > Save File As writes the file of the chosen row, its own bytes or in a PC64 container.
// Both are offered only where they can act, under the file's own name.
#pragma once

#include <QObject>

class DocumentController;
class QAction;
class QMenu;
class ViewStack;

class ExportController : public QObject {
    Q_OBJECT

  public:
    ExportController(DocumentController& document, const ViewStack& views, QObject* parent);

    void addSaveAction(QMenu* file);
    void addExportAction(QMenu* file);

  private:
    void Refresh();
    void exportView();
    void saveFileAs();

    DocumentController& document_;
    const ViewStack& views_;
    QAction* saveFile_ = nullptr;
    QAction* exportView_ = nullptr;
};
