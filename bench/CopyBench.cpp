// How long Ctrl+C on millions of links holds the window: a list of N generated links in the
// real view with its actions, all selected and Ctrl+C pressed, and the longest stretch between two
// turns of the event loop measured until the text is on the clipboard, for a few slice sizes.
//
//   linkrake_copy_bench [links=2000000]
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/LinkListView.h"
#include "extract/LinkList.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::size_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 2'000'000;

  linkrake::LinkList links;
  for (std::size_t i = 0; i < count; ++i)
    links.InsertItem("http://www.example.org/section/" + std::to_string(i * 7919 % 1000003) +
                     "/page-" + std::to_string(i) + ".html");
  links.Sort();
  std::printf("links %zu\n", count);
  const std::vector<std::size_t> slices = {count, linkrake::LinkListView::kCopySlice, 10'000};
  for (const std::size_t slice : slices) {
    linkrake::LinkListView view(links, nullptr, slice);
    view.SetColumn(true);
    view.selectAll();
    QApplication::clipboard()->clear();
    QElapsedTimer total;
    QElapsedTimer sinceTurn;
    qint64 longest = 0;
    total.start();
    sinceTurn.start();
    // The list's own Ctrl+C, as the user copies the selection.
    for (QAction* action : view.actions())
      if (action->shortcuts().contains(QKeySequence(QKeySequence::Copy))) action->trigger();
    longest = sinceTurn.elapsed();
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&] {
      longest = std::max(longest, sinceTurn.elapsed());
      sinceTurn.start();
    });
    turn.start(0);
    // The busy pointer shows while the copy is built.
    while (QApplication::overrideCursor()) QApplication::processEvents(QEventLoop::AllEvents);
    longest = std::max(longest, sinceTurn.elapsed());
    turn.stop();
    std::printf(
        "slice %8zu: whole copy %6lld ms, longest hold of the window %6lld ms, %lld chars\n", slice,
        static_cast<long long>(total.elapsed()), static_cast<long long>(longest),
        static_cast<long long>(QApplication::clipboard()->text().size()));
  }
  return 0;
}
