// Searching the pane on view: the search box, Edit > Find (Ctrl+F), F3 and Shift+F3. Text is
// found in any letter case; in the HEX/ASCII pane typed bytes ("a9 ?? 8d") are found as bytes.
// The status line counts the matches ("2 of 5") while there is a query, and says the session's
// status otherwise. Where no pane has text to search, the box is disabled and gives up its query.
#pragma once

#include <QObject>

#include <cstddef>

#include "viewer/search.h"

class DocumentController;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class TextPane;
class ViewStack;

class SearchController : public QObject {
    Q_OBJECT

  public:
    // status is the status line, which shows the count of matches while there is a query.
    SearchController(DocumentController& document, const ViewStack& views, QLineEdit* box,
                     QLabel* status, QObject* parent);

    void addActions(QMenu* edit);

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Refresh();
    void search();
    void ShowHit(std::size_t hit);
    void findNext();
    void findPrevious();
    void ShowStatus();

    DocumentController& document_;
    const ViewStack& views_;
    QLineEdit* box_;
    QLabel* status_;
    QAction* find_ = nullptr;
    TextPane* searched_ = nullptr;  // the pane whose matches are marked
    kestrune::SearchHits hits_;
    std::size_t currentHit_ = 0;
};
