#pragma once

// Dictionaries for the spelling tests, in a temporary folder of their own:
// US English copied from the system's, so that no other installed
// dictionary plays a part, and a German and a Spanish one made here.
#include "comforts/spelling.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace SpellingFolders {

// Correctly spelt words of a language for a dictionary made in the test,
// with the letters that suggestions may try.
struct MadeDictionary
{
    const char *name;
    const char *encoding; // as the .aff file's SET names it
    QStringList words;
    QString tryLetters;
};

inline const MadeDictionary kGerman{"de_DE", "ISO8859-1",
                                    {"Straße", "Grüße", "aus", "der", "schönen", "Haus", "Bär"},
                                    "esianrtolcdugmphbyfvkwzßäöüESIANRTOLCDUGMPHBYFVKWZ"};
inline const MadeDictionary kSpanish{"es_ES", "UTF-8", {"mañana", "niño", "señor", "el", "la"}, "aeioñnrstlcdmupy"};

inline bool writeDictionary(const QString &folder, const MadeDictionary &d)
{
    QDir().mkpath(folder);
    QStringEncoder encoder(d.encoding);
    QByteArray aff = "SET " + QByteArray(d.encoding) + "\nTRY " + encoder.encode(d.tryLetters) + "\n";
    QByteArray dic = QByteArray::number(d.words.size()) + "\n";
    for (const QString &w : d.words)
        dic += encoder.encode(w) + "\n";
    const QString base = QDir(folder).filePath(QString::fromLatin1(d.name));
    return !encoder.hasError() && TestSupport::writeFile(base + ".aff", aff) && TestSupport::writeFile(base + ".dic", dic);
}

// The folders, and spellers on them.
class Folders
{
protected:
    QTemporaryDir m_dir;

    QString folder(const QString &name) const { return m_dir.filePath(name); }

    Spelling::Speller::Setup setup(const QStringList &folders, const QString &locale = "en_US",
                                   const QString &myWords = {}) const
    {
        Spelling::Speller::Setup s;
        s.dictionaryFolders.clear();
        for (const QString &f : folders)
            s.dictionaryFolders << folder(f);
        s.locale = QLocale(locale);
        s.myWordsFile = myWords.isEmpty() ? folder("mywords.txt") : myWords;
        return s;
    }

    // US English from the system's dictionary, copied so that no other
    // installed dictionary plays a part.
    std::unique_ptr<Spelling::Speller> english(const QString &myWords = {}) const
    {
        auto speller = std::make_unique<Spelling::Speller>(setup({"en"}, "en_US", myWords));
        if (!speller->isActive() || speller->language() != QLatin1String("en_US"))
            qWarning("US English spelling is not active");
        return speller;
    }

    // The dictionaries laid out; run once, before the tests.
    void prepareFolders()
    {
        QVERIFY(m_dir.isValid());
        const QList<Spelling::Dictionary> installed =
            Spelling::findDictionaries(Spelling::standardDictionaryFolders());
        const auto us = std::find_if(installed.begin(), installed.end(),
                                     [](const Spelling::Dictionary &d) { return d.name == QLatin1String("en_US"); });
        QVERIFY2(us != installed.end(), "hunspell-en-us is not installed (scripts/install-deps)");
        QDir().mkpath(folder("en"));
        QVERIFY(QFile::copy(us->affPath, folder("en/en_US.aff")));
        QVERIFY(QFile::copy(us->dicPath, folder("en/en_US.dic")));
        QVERIFY(writeDictionary(folder("de"), kGerman));
        QVERIFY(writeDictionary(folder("es"), kSpanish));
        QDir().mkpath(folder("empty"));
    }
};

} // namespace SpellingFolders
