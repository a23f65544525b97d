// The school logo: checked from its header before it is stored. Kept apart from the other
// settings because reading an image header needs Qt Gui, which orvanectl does not load.

#include "adminrepository.h"

#include "core/database/settings.h"
#include "core/database/usererror.h"

#include <QBuffer>
#include <QImageReader>

#include <initializer_list>

namespace orvane {

namespace {

bool startsWith(const QByteArray &bytes, std::initializer_list<unsigned char> magic)
{
    qsizetype i = 0;
    for (unsigned char b : magic)
        if (static_cast<unsigned char>(bytes.at(i++)) != b) return false;
    return true;
}

} // namespace

QString AdminRepository::checkLogoBytes(const QByteArray &bytes)
{
    if (bytes.isEmpty()) return QStringLiteral("Selected logo file is empty.");
    if (bytes.size() > maxLogoBytes) return QStringLiteral("Logo image must be 1 MB or smaller.");
    const bool png = bytes.size() >= 8 && startsWith(bytes, {0x89, 0x50, 0x4E, 0x47});
    const bool jpeg = bytes.size() >= 3 && startsWith(bytes, {0xFF, 0xD8, 0xFF});
    if (!png && !jpeg) return QStringLiteral("Logo must be a valid PNG or JPEG image.");
    // The header alone gives the size: a small file can still decode to a picture too big to
    // hold in memory on every screen that shows it.
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, png ? "png" : "jpeg");
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return QStringLiteral("Logo must be a valid PNG or JPEG image.");
    if (size.width() > maxLogoPixels || size.height() > maxLogoPixels)
        return QString::fromUtf8("Logo picture must be at most %1 \u00d7 %1 pixels; this one is %2 \u00d7 %3.")
            .arg(maxLogoPixels)
            .arg(size.width())
            .arg(size.height());
    return {};
}

QFuture<void> AdminRepository::saveSchoolLogoBytes(const QByteArray &bytes)
{
    const QString problem = checkLogoBytes(bytes);
    if (!problem.isEmpty())
        return QtFuture::makeExceptionalFuture<void>(std::make_exception_ptr(UserError(problem)));
    return updateSetting(settings::schoolLogoBase64, QString::fromLatin1(bytes.toBase64()));
}

} // namespace orvane
