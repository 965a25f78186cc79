#include "framework/DisplayText.h"

#include <QStringDecoder>

namespace linkrake {

QString DisplayText(std::string_view bytes) {
  const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QStringDecoder utf8(QStringDecoder::Utf8,
                      QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  QString text = utf8.decode(view);
  if (!utf8.hasError()) return text;
  // The five bytes Windows-1252 leaves unassigned keep their C1 code points. Opening the codec
  // costs more than decoding a link, so each thread keeps one.
  thread_local QStringDecoder windows1252("windows-1252", QStringDecoder::Flag::Stateless);
  return windows1252.decode(view);
}

}  // namespace linkrake
