#pragma once
// What a user of a link list expects of it beyond the list itself: Ctrl+C copies the selected
// links one a line, Ctrl+A selects them all, a context menu offers Copy, Copy all, Open in
// browser and Select all, a double-click or Enter opens a link in the default browser, and a
// link too long for the column shows whole in a tooltip.
#include <QObject>
#include <string>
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

  LinkListActions(QTreeView& view, const LinkList& links);

  // The rows selected, in list order.
  std::vector<std::size_t> SelectedRows() const;
  // Puts the texts of `rows` on the clipboard, one a line.
  void Copy(const std::vector<std::size_t>& rows) const;
  void CopyAll() const;
  // Opens the link of `row` in the browser; beeps when it is not an http, https or ftp
  // address or the browser cannot be started.
  void Open(std::size_t row) const;
  // The list's context menu, for the selection and the current item as they are now.
  QMenu* MakeContextMenu(QWidget* parent) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowContextMenu(const QPoint& pos);
  bool ShowToolTip(const QPoint& pos, const QPoint& globalPos);
  bool OpenCurrent() const;

  QTreeView& view_;
  QObject* viewport_;
  const LinkList& links_;
};

}  // namespace linkrake
