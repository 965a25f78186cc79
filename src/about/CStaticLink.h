#pragma once
// A static text that is a hyperlink: underlined, blue until a click has opened its address in
// the user's web browser, purple from then on; a failed open only beeps. No hover effect, no
// pointer of its own. Tab gives it the focus (drawn with a focus frame); Enter or Space opens it.
#include <QColor>
#include <QFont>
#include <QLabel>
#include <optional>
#include <string>

class QPainter;

namespace linkrake {

class CStaticLink : public QLabel {
  Q_OBJECT

 public:
  explicit CStaticLink(QWidget* parent = nullptr);

  // Sets `dc` up for drawing the link text and returns true; false for a picture, which keeps
  // the label's usual look (it still opens on a click).
  bool CtlColor(QPainter& dc);
  // One attempt to open the link: visited and repainted on success, a beep on failure.
  void OnLinkClick();

  QColor m_unvisitedColor{0, 0, 255};
  QColor m_visitedColor{128, 0, 128};
  bool m_visited = false;
  std::string m_url;  // what a click opens: empty until the first click copies the text into it
  std::optional<QFont> m_underlineFont;  // made once, from the font of the first paint

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;  // a left press began on the link and has not been released yet
};

}  // namespace linkrake
