#pragma once

#include "html/htmlscan.h"

#include <QByteArrayView>
#include <QList>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

class Hunspell;

// Spelling of what a reader of the page sees, never of its markup or code.
namespace Spelling {

// A word as bytes of the source, [from, to).
struct WordRange
{
    qsizetype from = 0;
    qsizetype to = 0;
    friend bool operator==(const WordRange &, const WordRange &) = default;
};

// How far before `from` words() starts reading to learn where `from`
// stands (in text, a tag, a comment, a script or a style): a comment,
// script or style that began more than this before `from` and is still open
// there is taken for text.
inline constexpr qsizetype kLookBack = HtmlScan::kLookBack;

// The words a reader sees that overlap [from, to), whole, in order: never
// tag or attribute names, attribute values, comments, scripts, styles,
// server blocks or entity names. A word is letters (any script) with
// inner apostrophes and hyphens; entities that stand for letters belong to
// it (`caf&eacute;`). Words with digits and the parts of web and e-mail
// addresses and file names (`www.example.com`, `me@example.com`,
// `index.html`) are left out. A tag splits a word, as `<b>S</b>pell` is two.
std::vector<WordRange> words(QByteArrayView source, qsizetype from, qsizetype to);

// The word as a reader sees it: entities decoded, the typographic
// apostrophe as a plain one.
QString wordText(QByteArrayView source, WordRange word);

// The `lang` of the page's `<html>` tag, when that tag is within the first
// 64 KiB; empty otherwise.
QString pageLanguage(QByteArrayView source);

// An installed dictionary: name.aff and name.dic in one folder.
struct Dictionary
{
    QString name; // "en_US", "de_DE_frami"
    QString affPath;
    QString dicPath;
};

// The folders where dictionaries are looked for, the user's own first:
// those of $DICPATH, then hunspell/, myspell/ and myspell/dicts/ in each of
// the data folders (~/.local/share, /usr/local/share, /usr/share).
QStringList standardDictionaryFolders();

// The dictionaries in the folders; of two with the same name the first found.
QList<Dictionary> findDictionaries(const QStringList &folders);

// The dictionary for a page: its language when one is installed for it
// ("de" or "de-DE" finds de_DE; "en-GB" takes en_US when en_GB is missing),
// otherwise the locale's, otherwise en_US; -1 when none of them is there.
qsizetype chooseDictionary(const QList<Dictionary> &available, const QString &pageLanguage, const QLocale &locale);

// The user's own word list: AppDataLocation/mywords.txt.
QString defaultMyWordsFile();

// Checks words with Hunspell in the language of the page, together with the
// user's own words (kept in a file, one a line) and the words ignored in this
// session. Without any dictionary it checks nothing: isActive() is false and
// every word passes.
class Speller
{
public:
    struct Setup
    {
        QStringList dictionaryFolders = standardDictionaryFolders();
        QLocale locale = QLocale::system();
        QString myWordsFile = defaultMyWordsFile();
    };

    Speller();
    explicit Speller(Setup setup);
    ~Speller();
    Speller(const Speller &) = delete;
    Speller &operator=(const Speller &) = delete;

    // Chooses the dictionary for the page's language (see chooseDictionary);
    // true when that changed the dictionary, so the shown marks are stale.
    bool setPage(QByteArrayView source);
    bool setPageLanguage(const QString &language);

    bool isActive() const;
    // The name of the dictionary in use ("en_US"); empty when inactive.
    QString language() const;

    bool isCorrect(const QString &word) const;
    // Up to kMostSuggestions corrections, the likeliest first.
    QStringList suggestions(const QString &word) const;
    static constexpr int kMostSuggestions = 5;

    // "Add to My Words": remembered in the word list file, which is written
    // whole; false when it could not be written (the word is still accepted
    // for this session).
    bool addToMyWords(const QString &word);
    // "Ignore": accepted until the program ends.
    void ignore(const QString &word);
    QStringList myWords() const;

    // The misspelt ones of words(source, from, to).
    std::vector<WordRange> misspelt(QByteArrayView source, qsizetype from, qsizetype to) const;

private:
    void load(qsizetype dictionary);
    std::string encode(const QString &word, bool *ok) const;
    QString decode(const std::string &bytes) const;

    Setup m_setup;
    QList<Dictionary> m_available;
    qsizetype m_current = -1;
    std::unique_ptr<Hunspell> m_hunspell;
    QByteArray m_encoding; // the dictionary's SET
    QStringList m_myWords;
    QSet<QString> m_ignored;
};

} // namespace Spelling
