#pragma once

// Small pictures made by the tests themselves, one of every kind the image
// windows measure.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>

namespace TestSupport::Pictures {

inline void appendU16(QByteArray &b, int v)
{
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}
inline void appendU32(QByteArray &b, quint32 v)
{
    appendU16(b, int(v & 0xffff));
    appendU16(b, int(v >> 16));
}

// A two-colour GIF whose picture data is written with 3-bit codes and a
// clear code before every second pixel, so that no compression is needed.
inline QByteArray gif(int w, int h)
{
    QByteArray b("GIF89a");
    appendU16(b, w);
    appendU16(b, h);
    b.append(char(0x80)); // a global colour table of two entries
    b.append(2, '\0');
    b.append(QByteArray("\x00\x00\x00\xff\xff\xff", 6));
    b.append(',');
    appendU16(b, 0);
    appendU16(b, 0);
    appendU16(b, w);
    appendU16(b, h);
    b.append('\0');
    b.append(char(2)); // smallest code size: codes 0-3 colours, 4 clear, 5 end
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    auto put = [&](quint32 code) {
        bits |= code << count;
        count += 3;
        while (count >= 8) {
            data.append(char(bits & 0xff));
            bits >>= 8;
            count -= 8;
        }
    };
    for (int i = 0; i < w * h; ++i) {
        if (i % 2 == 0)
            put(4);
        put(i % 3 == 0 ? 1 : 0);
    }
    put(5);
    if (count > 0)
        data.append(char(bits & 0xff));
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const QByteArray chunk = data.mid(i, 255);
        b.append(char(chunk.size()));
        b.append(chunk);
    }
    b.append('\0');
    b.append(';');
    return b;
}

inline QByteArray encoded(int w, int h, const char *format)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor(20, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        qWarning("cannot write %s: %s", format, qPrintable(writer.errorString()));
    return bytes;
}

// An icon turned into a cursor: type 2, and the hot spot where an icon has
// its planes and bit count.
inline QByteArray cursor(int w, int h)
{
    QByteArray b = encoded(w, h, "ico");
    b[2] = 2;
    b[10] = b[11] = b[12] = b[13] = 0;
    return b;
}

// A placeable metafile of w x h units at unitsPerInch, with the metafile
// header and the end record behind it.
inline QByteArray placeableMetafile(int w, int h, int unitsPerInch)
{
    QByteArray b;
    appendU32(b, 0x9AC6CDD7);
    appendU16(b, 0); // handle
    appendU16(b, 0);
    appendU16(b, 0);
    appendU16(b, w);
    appendU16(b, h);
    appendU16(b, unitsPerInch);
    appendU32(b, 0);
    quint16 checksum = 0;
    for (int i = 0; i < 10; ++i)
        checksum ^= qFromLittleEndian<quint16>(b.constData() + 2 * i);
    appendU16(b, checksum);
    appendU16(b, 1);  // in memory
    appendU16(b, 9);  // header words
    appendU16(b, 0x300);
    appendU32(b, 9 + 3); // words in all
    appendU16(b, 0);  // objects
    appendU32(b, 3);  // largest record
    appendU16(b, 0);
    appendU32(b, 3); // end record
    appendU16(b, 0);
    return b;
}

// An enhanced metafile whose frame is w x h hundredths of a millimetre.
inline QByteArray enhancedMetafile(int w, int h)
{
    QByteArray b;
    appendU32(b, 1);   // header record
    appendU32(b, 88);  // its size
    for (int v : {0, 0, 99, 49})
        appendU32(b, quint32(v)); // bounds in device pixels
    for (int v : {0, 0, w, h})
        appendU32(b, quint32(v)); // frame
    appendU32(b, 0x464D4520);
    appendU32(b, 0x10000);
    appendU32(b, 88 + 20); // bytes in all
    appendU32(b, 2);       // records
    appendU16(b, 0);       // handles
    appendU16(b, 0);
    appendU32(b, 0);       // description
    appendU32(b, 0);
    appendU32(b, 0);       // palette entries
    for (int v : {1024, 768, 320, 240})
        appendU32(b, quint32(v)); // device pixels and millimetres
    appendU32(b, 14); // end record
    appendU32(b, 20);
    appendU32(b, 0);
    appendU32(b, 16);
    appendU32(b, 20);
    return b;
}

// Every kind of picture the windows measure, 100 x 50 pixels on a 96-dpi
// screen.
inline QByteArray fixture(const QString &kind)
{
    if (kind == QLatin1String("gif"))
        return gif(100, 50);
    if (kind == QLatin1String("cur"))
        return cursor(100, 50);
    if (kind == QLatin1String("wmf"))
        return placeableMetafile(100, 50, 96);
    if (kind == QLatin1String("emf"))
        return enhancedMetafile(2646, 1323); // 100 x 50 pixels of 0.2646 mm
    return encoded(100, 50, kind.toLatin1().constData());
}


// Writes the bytes into a file of the folder; returns its path.
inline QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
    return path;
}

} // namespace TestSupport::Pictures
