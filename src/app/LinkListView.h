#pragma once
// The list of links: a flat report of one column, "Address", onto the search's LinkList, which
// every search takes away and puts back; millions of links cost it nothing until their rows
// scroll into sight. Ctrl+C copies the selected links one a line, in slices from the event loop
// so that a million links do not freeze the window; a copy that the list changes under (a new
// search) is dropped. A double-click or Enter opens a link in the default browser.
#include <QString>
#include <QTimer>
#include <QTreeView>
#include <cstddef>
#include <utility>
#include <vector>

class QMenu;

namespace linkrake {

class LinkList;

class LinkListView : public QTreeView {
  Q_OBJECT

 public:
  static constexpr int kColumnWidth = 500;
  // How many links a copy takes in one go before it lets the window handle its events.
  static constexpr std::size_t kCopySlice = 50'000;

  LinkListView(const LinkList& links, QWidget* parent, std::size_t copySlice = kCopySlice);
  ~LinkListView() override;

  // Takes in the list as it is now, with or without its column.
  void SetColumn(bool present);
  // Takes in whatever changed in the list since the last refresh.
  void Refresh();

 protected:
  // A link too long for the column shows whole in a tooltip.
  bool viewportEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Also from Shift+F10 and the Menu key, which the desktop may send as a request of its own.
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  class Model;
  // Rows first to last, both included.
  using RowRanges = std::vector<std::pair<std::size_t, std::size_t>>;

  // Whether a copy is still being built.
  bool Copying() const { return !copyRanges_.empty(); }
  void CopyAll();
  // The context menu, for the selection and the current item as they are now.
  QMenu* MakeContextMenu(QWidget* parent);
  RowRanges SelectedRanges() const;
  // Puts the rows' texts on the clipboard, one a line, as the list shows them; a new copy takes
  // the place of one still being built.
  void StartCopy(RowRanges ranges);
  // Copies the next slice, from the event loop until the text is whole.
  void CopySlice();
  void EndCopy();
  // Opens the link in the browser; beeps when it is not an http, https or ftp address or the
  // browser cannot be started.
  void Open(const QModelIndex& index) const;

  const LinkList& links_;
  Model* model_;  // a child of the view, so that it outlives the view's own clean-up
  // The copy being built: the rows still to take (from the back; the first from copyNext_),
  // its text so far, and the list's version when it began.
  RowRanges copyRanges_;
  std::size_t copyNext_ = 0;
  QString copyText_;
  unsigned long long copyVersion_ = 0;
  QTimer copyTimer_;
  const std::size_t copySlice_;
};

}  // namespace linkrake
