#pragma once
// A static text that is a hyperlink: drawn underlined in blue on its parent's background, it
// opens its address with the user's web browser when clicked and turns purple once that worked.
// A failed open only beeps. There is no hover effect and the pointer does not change.
//
// It colours itself at every paint: the first paint makes its underlined font from the font it
// has then. A link that shows a picture instead of text keeps the label's look, yet still opens
// on a click.
//
// From the keyboard it takes the focus with Tab (drawn with a focus frame) and opens with Enter
// or Space.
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
  static inline const QColor kUnvisitedColor{0, 0, 255};  // blue
  static inline const QColor kVisitedColor{128, 0, 128};  // purple

  explicit CStaticLink(QWidget* parent = nullptr);
  ~CStaticLink() override;

  bool Visited() const { return m_visited; }
  // What a click opens; empty until the first click copies the text into it.
  const std::string& Url() const { return m_url; }
  // The underlined font, once the first paint has made it.
  const std::optional<QFont>& UnderlineFont() const { return m_underlineFont; }
  // The colour the link text is drawn in now.
  QColor LinkColor() const { return m_visited ? m_visitedColor : m_unvisitedColor; }

  // Sets `dc` up for drawing the link text and returns true; false (a picture) leaves the
  // drawing to the label's usual painting.
  bool CtlColor(QPainter& dc);
  // Opens the link: one attempt; visited and repainted on success, a beep on failure.
  void OnLinkClick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QColor m_unvisitedColor = kUnvisitedColor;
  QColor m_visitedColor = kVisitedColor;
  bool m_visited = false;
  std::string m_url;
  std::optional<QFont> m_underlineFont;
  bool pressed_ = false;  // a left press began on the link and has not been released yet
};

}  // namespace linkrake
