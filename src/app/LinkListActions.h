#pragma once
// What a user of a link list expects of it beyond the list itself: Ctrl+C copies the selected
// links one a line, Ctrl+A selects them all, a context menu offers Copy, Copy all, Open in
// browser and Select all (also from Shift+F10 and the Menu key), a double-click or Enter opens
// a link in the default browser, and a link too long for the column shows whole in a tooltip.
//
// A copy of many links is built in slices, returning to the event loop between them, so that
// a million links do not freeze the window; the clipboard gets the text once it is whole. A
// copy that the list changes under (a new search) is dropped, and the clipboard keeps what it
// had.
#include <QObject>
#include <QString>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QMenu;
class QModelIndex;
class QPoint;
class QTreeView;

namespace linkrake {

class LinkList;

class LinkListActions : public QObject {
  Q_OBJECT

 public:
  static constexpr char kCopy[] = "&Copy";
  static constexpr char kCopyAll[] = "Copy &all";
  static constexpr char kOpen[] = "&Open in browser";
  static constexpr char kSelectAll[] = "Select a&ll";

  // How many links a copy takes in one go before it lets the window handle its events.
  static constexpr std::size_t kCopySlice = 50'000;

  LinkListActions(QTreeView& view, const LinkList& links);
  ~LinkListActions() override;

  // The rows selected, in list order.
  std::vector<std::size_t> SelectedRows() const;
  // Puts the texts of `rows` on the clipboard, one a line, as the list shows them. Up to one
  // slice of links is copied at once; more go on from the event loop.
  void Copy(const std::vector<std::size_t>& rows);
  void CopyAll();
  // Whether a copy is still being built.
  bool Copying() const { return copy_ != nullptr; }
  void SetCopySlice(std::size_t links) { copySlice_ = links > 0 ? links : 1; }
  // Opens the link of `row` in the browser; beeps when it is not an http, https or ftp
  // address or the browser cannot be started.
  void Open(std::size_t row) const;
  // The list's context menu, for the selection and the current item as they are now.
  QMenu* MakeContextMenu(QWidget* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Rows first to last, both included.
  using RowRanges = std::vector<std::pair<std::size_t, std::size_t>>;
  struct CopyJob;

  RowRanges SelectedRanges() const;
  void StartCopy(RowRanges ranges);
  // Copies the next slice; true once the text is on the clipboard.
  bool CopySlice();
  void ScheduleCopy();
  void ContinueCopy();
  void EndCopy();

  void ShowContextMenu(const QPoint& pos);
  // For Shift+F10 and the Menu key: at the current item.
  void ShowContextMenuAtCurrent();
  bool ShowToolTip(const QPoint& pos, const QPoint& globalPos);
  bool OpenCurrent() const;

  QTreeView& view_;
  QObject* viewport_;
  const LinkList& links_;
  std::unique_ptr<CopyJob> copy_;
  std::size_t copySlice_ = kCopySlice;
  bool copyScheduled_ = false;
  bool busyCursor_ = false;
};

}  // namespace linkrake
