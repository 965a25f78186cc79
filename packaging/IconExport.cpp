// Build step: makes the desktop icons from the one program icon, the 32x32 XPM the window shows.
// Writes OUT/scalable/apps/NAME.svg and OUT/<n>x<n>/apps/NAME.png for every size given.
//   linkrake_icon_export ICON.xpm OUT NAME SIZE...
// The icon is pixel art: sizes that are whole multiples of it are scaled by repeating pixels, so
// they stay sharp; other sizes are scaled up that way past the size and then smoothly down, so
// no pixel comes out wider than its neighbours. The SVG draws each run of equal pixels as one
// rectangle.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace {

QImage Scaled(const QImage& icon, int size) {
  const int side = icon.width();
  if (size == side) return icon;
  const int factor = (size + side - 1) / side;
  const QImage repeated =
      icon.scaled(side * factor, side * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  if (side * factor == size) return repeated;
  return repeated.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray Svg(const QImage& icon) {
  QByteArray svg;
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 " +
         QByteArray::number(icon.width()) + " " + QByteArray::number(icon.height()) +
         "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < icon.height(); ++y) {
    int x = 0;
    while (x < icon.width()) {
      const QRgb pixel = icon.pixel(x, y);
      int end = x + 1;
      while (end < icon.width() && icon.pixel(end, y) == pixel) ++end;
      if (qAlpha(pixel) != 0) {
        svg += "<rect x=\"" + QByteArray::number(x) + "\" y=\"" + QByteArray::number(y) +
               "\" width=\"" + QByteArray::number(end - x) + "\" height=\"1\" fill=\"" +
               QColor(pixel).name(QColor::HexRgb).toLatin1() + "\"/>\n";
      }
      x = end;
    }
  }
  svg += "</svg>\n";
  return svg;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: linkrake_icon_export ICON.xpm OUT NAME SIZE...\n", stderr);
    return 2;
  }
  const QImage icon =
      QImage(QString::fromLocal8Bit(argv[1]), "XPM").convertToFormat(QImage::Format_ARGB32);
  if (icon.isNull() || icon.width() != icon.height()) {
    std::fprintf(stderr, "linkrake_icon_export: cannot read a square icon from %s\n", argv[1]);
    return 1;
  }
  const QString out = QString::fromLocal8Bit(argv[2]);
  const QString name = QString::fromLocal8Bit(argv[3]);
  if (!WriteFile(out + "/scalable/apps/" + name + ".svg", Svg(icon))) {
    std::fprintf(stderr, "linkrake_icon_export: cannot write the SVG icon in %s\n", argv[2]);
    return 1;
  }
  for (int i = 4; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    const QString path = QStringLiteral("%1/%2x%2/apps/%3.png").arg(out).arg(size).arg(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (size <= 0 || !Scaled(icon, size).save(path, "PNG")) {
      std::fprintf(stderr, "linkrake_icon_export: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
