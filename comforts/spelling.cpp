/*
 * Finds the words a reader sees in HTML source and checks them with Hunspell. words() lexes from
 * up to kLookBack before the range and hands each Text token to wordsInText. wordsInText decodes
 * one Char at a time through charAt (UTF-8 or an entity) and keeps runs of letters joined by inner
 * apostrophes or hyphens, dropping words with digits and words glued into addresses. Speller picks
 * a dictionary by page language, loads it with the user's words added, and converts words to and
 * from the dictionary's SET encoding. misspelt() strings words, wordText and isCorrect together.
 */
#include "comforts/spelling.h"

#include "html/entities.h"
#include "html/htmlvocabulary.h"

#include <hunspell.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace Spelling {

namespace {

// What one character of text is to a word.
enum class Role { Letter, Digit, Joiner, Separator };

// length is what the scan advances by, so it is at least 1. The default, a one-byte separator with
// codePoint 0, is what malformed bytes yield, so scanning moves on by one byte.
struct Char
{
    Role role = Role::Separator;
    qsizetype length = 1; // bytes in the source
    char32_t codePoint = 0;
};

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isAsciiAlnum(char c)
{
    return HtmlScan::isAsciiLetter(c) || isAsciiDigit(c);
}

Role roleOf(char32_t cp)
{
    if (cp < 0x80) {
        const char c = char(cp);
        if (HtmlScan::isAsciiLetter(c))
            return Role::Letter;
        if (isAsciiDigit(c))
            return Role::Digit;
        // Plain apostrophe and hyphen only join when a letter or digit follows; wordsInText checks
        // this.
        return c == '\'' || c == '-' ? Role::Joiner : Role::Separator;
    }
    // The typographic apostrophe and the two hyphens of Unicode.
    if (cp == 0x2019 || cp == 0x2010 || cp == 0x2011)
        return Role::Joiner;
    // Marks count as letters so that combining accents stay inside a word.
    if (QChar::isLetter(cp) || QChar::isMark(cp))
        return Role::Letter;
    if (QChar::isDigit(cp))
        return Role::Digit;
    return Role::Separator;
}

// An entity from its `&` on, as the HTML core reads it. One that names no
// character separates words, and its name is passed over, never read as a
// word.
Char entityAt(QByteArrayView s, qsizetype p, qsizetype end)
{
    Char c;
    const HtmlEntities::Reference reference = HtmlEntities::referenceAt(s, p, end);
    // A recognised reference spans its whole length and takes the role of the character it names.
    if (reference.length > 0) {
        c.length = reference.length;
        c.codePoint = reference.codePoint;
        c.role = roleOf(reference.codePoint);
        return c;
    }
    // An unnamed entity skips `&`, its run of ASCII letters and digits and one `;`. For `&zz;` q
    // stops at the `;` three bytes on, giving length 4. A bare `&` keeps length 1.
    qsizetype q = p + 1;
    while (q < end && isAsciiAlnum(s[q]))
        ++q;
    if (q > p + 1)
        c.length = q - p + (q < end && s[q] == ';' ? 1 : 0);
    return c;
}

// One character of text at p: a UTF-8 sequence or an entity.
Char charAt(QByteArrayView s, qsizetype p, qsizetype end)
{
    const auto b = static_cast<unsigned char>(s[p]);
    if (b < 0x80) {
        if (b == '&')
            return entityAt(s, p, end);
        return {roleOf(b), 1, b};
    }
    // The lead byte sets the length: 0xC0–0xDF gives 2, 0xE0–0xEF gives 3, 0xF0–0xF7 gives 4. A
    // stray continuation byte, a lead of 0xF8 or more, or a sequence cut off by end becomes a
    // one-byte separator.
    qsizetype length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    if (b >= 0xF8 || length == 0 || p + length > end)
        return {};
    // The mask keeps the lead byte's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4.
    char32_t cp = b & (0x7F >> length);
    for (qsizetype i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(s[p + i]);
        // A byte that is not 10xxxxxx ends the sequence as a one-byte separator, so that byte is
        // read again as the start of the next character.
        if ((next & 0xC0) != 0x80)
            return {};
        cp = (cp << 6) | (next & 0x3F);
    }
    // A value above the Unicode range skips the whole sequence as a separator with no code point.
    if (cp > 0x10FFFF)
        return {Role::Separator, length, 0};
    return {roleOf(cp), length, cp};
}

// Whether the word is part of an address or a file name: glued to its
// neighbours by `@`, `/`, `\`, `_`, a dot or colon followed by more
// (`C:\`, `http://`).
bool inAddress(QByteArrayView s, qsizetype textBegin, qsizetype textEnd, qsizetype from, qsizetype to)
{
    // Anything outside the text counts as a space, so a word at the text's edge has no glue there.
    const char before = from > textBegin ? s[from - 1] : ' ';
    const char before2 = from - 1 > textBegin ? s[from - 2] : ' ';
    const char after = to < textEnd ? s[to] : ' ';
    const char after2 = to + 1 < textEnd ? s[to + 1] : ' ';
    const auto glue = [](char c) { return c == '@' || c == '/' || c == '\\' || c == '_'; };
    if (glue(before) || glue(after))
        return true;
    if ((before == '.' || before == ':') && isAsciiAlnum(before2))
        return true;
    // `index` in `index.html`. A sentence-ending dot followed by a space does not count.
    if (after == '.' && isAsciiAlnum(after2))
        return true;
    return after == ':' && (after2 == '/' || after2 == '\\');
}

// How far back from a position inside a text the reading starts so that
// the word there is read whole.
constexpr qsizetype kLongestWord = 256;

void wordsInText(QByteArrayView s, qsizetype textBegin, qsizetype textEnd, qsizetype from, qsizetype to,
                 std::vector<WordRange> &out)
{
    qsizetype p = textBegin;
    // Starting inside the text, the scan steps back to the previous HTML space, by at most
    // kLongestWord bytes, so that a word overlapping from is read from its start.
    if (from > textBegin) {
        p = from;
        const qsizetype limit = std::max(textBegin, from - kLongestWord);
        while (p > limit && !HtmlScan::isHtmlSpace(s[p - 1]))
            --p;
    }
    while (p < textEnd) {
        Char c = charAt(s, p, textEnd);
        // Separators are skipped by their full length, so an unnamed entity's name is never read
        // as a word.
        if (c.role != Role::Letter && c.role != Role::Digit) {
            p += c.length;
            continue;
        }
        const qsizetype begin = p;
        bool digits = false;
        qsizetype end = p;
        while (p < textEnd) {
            c = charAt(s, p, textEnd);
            if (c.role == Role::Letter || c.role == Role::Digit) {
                digits = digits || c.role == Role::Digit;
                p += c.length;
                end = p;
                continue;
            }
            // A joiner is taken only when a letter or digit follows: `don't` stays one word. end
            // is not moved past the joiner, so the trailing hyphen in `rock-` is left out.
            if (c.role == Role::Joiner && p + c.length < textEnd) {
                const Role next = charAt(s, p + c.length, textEnd).role;
                if (next == Role::Letter || next == Role::Digit) {
                    p += c.length;
                    continue;
                }
            }
            break;
        }
        // Words come in order, so the first one beginning at or after to ends the scan.
        if (begin >= to)
            return;
        // Only words ending after from, without digits (`mp3` is dropped) and outside addresses
        // are kept.
        if (end > from && !digits && !inAddress(s, textBegin, textEnd, begin, end))
            out.push_back({begin, end});
        p = end;
    }
}

std::string_view view(QByteArrayView bytes)
{
    return {bytes.data(), size_t(bytes.size())};
}

// The word with its first letter a capital.
QString capitalised(const QString &word)
{
    if (word.isEmpty())
        return word;
    // A surrogate pair is one character, so the whole first code point is upper-cased.
    const qsizetype first = word.at(0).isHighSurrogate() && word.size() > 1 ? 2 : 1;
    return word.left(first).toUpper() + word.mid(first);
}

QString normalised(const QString &word)
{
    QString w = word;
    // The typographic apostrophe becomes a plain one, so `don’t` and `don't` are the same entry in
    // my words, the ignored set and dictionary lookups.
    w.replace(QChar(0x2019), QLatin1Char('\''));
    return w;
}

bool isUtf8(const QByteArray &encoding)
{
    return encoding.compare("UTF-8", Qt::CaseInsensitive) == 0 || encoding.compare("UTF8", Qt::CaseInsensitive) == 0;
}

// Qt's name for the encoding a dictionary declares with SET.
QByteArray converterName(const QByteArray &set)
{
    // Some dictionaries name Windows code pages as "microsoft-cp1251".
    if (set.startsWith("microsoft-cp"))
        return "windows-" + set.mid(12);
    return set;
}

} // namespace

std::vector<WordRange> words(QByteArrayView source, qsizetype from, qsizetype to)
{
    std::vector<WordRange> out;
    // The range is clamped to the source with to never before from. An empty range yields no
    // words.
    from = std::clamp<qsizetype>(from, 0, source.size());
    to = std::clamp<qsizetype>(to, from, source.size());
    if (from == to)
        return out;
    // Lexing starts up to kLookBack before from, so the lexer knows whether from lies in text, a
    // tag or a comment.
    HtmlScan::Lexer lexer(source, std::max<qsizetype>(0, from - kLookBack));
    HtmlScan::Token t;
    while (lexer.next(t)) {
        // Tokens ending at or before from are skipped. The loop stops at the first token that
        // begins at or after to.
        if (t.end <= from)
            continue;
        if (t.begin >= to)
            break;
        if (t.kind == HtmlScan::Kind::Text)
            wordsInText(source, t.begin, t.end, from, to, out);
    }
    return out;
}

QString wordText(QByteArrayView source, WordRange word)
{
    QString text;
    text.reserve(word.to - word.from);
    for (qsizetype p = word.from; p < word.to;) {
        const Char c = charAt(source, p, word.to);
        // The typographic apostrophe and the Unicode hyphens become ASCII. A Char with codePoint 0
        // (an unnamed entity or malformed bytes) adds nothing to the text.
        char32_t cp = c.codePoint == 0x2019 ? U'\'' : c.codePoint == 0x2010 || c.codePoint == 0x2011 ? U'-'
                                                                                                    : c.codePoint;
        if (cp != 0)
            text += QString::fromUcs4(&cp, 1);
        p += c.length;
    }
    return text;
}

QString pageLanguage(QByteArrayView source)
{
    // Only the first kLookBack bytes are read. The first `<html>` start tag decides: its first
    // `lang` with a value is returned trimmed, and when it has none the result is empty without
    // looking further.
    const QByteArrayView head = source.first(std::min(source.size(), kLookBack));
    HtmlScan::Lexer lexer(head, 0);
    HtmlScan::Token t;
    while (lexer.next(t)) {
        if (t.kind != HtmlScan::Kind::StartTag
            || !HtmlVocabulary::sameName("html", view(head.sliced(t.nameBegin, t.nameEnd - t.nameBegin))))
            continue;
        HtmlScan::TagReader tag(head, t.begin);
        HtmlScan::Attribute a;
        while (tag.next(a)) {
            if (a.valueBegin >= 0
                && HtmlVocabulary::sameName("lang", view(head.sliced(a.nameBegin, a.nameEnd - a.nameBegin))))
                return QString::fromUtf8(head.sliced(a.valueBegin, a.valueEnd - a.valueBegin)).trimmed();
        }
        return {};
    }
    return {};
}

QStringList standardDictionaryFolders()
{
    QStringList folders;
    const QString dicPath = qEnvironmentVariable("DICPATH");
    // $DICPATH folders come first, and findDictionaries keeps the first of two same-named
    // dictionaries, so these win.
    for (const QString &f : dicPath.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders << f;
    QStringList data = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    data << QStringLiteral("/usr/local/share") << QStringLiteral("/usr/share");
    for (const QString &d : data) {
        for (const char *sub : {"hunspell", "myspell", "myspell/dicts"})
            folders << QDir(d).filePath(QLatin1String(sub));
    }
    // removeDuplicates keeps each folder's first place.
    folders.removeDuplicates();
    return folders;
}

QList<Dictionary> findDictionaries(const QStringList &folders)
{
    QList<Dictionary> found;
    for (const QString &folder : folders) {
        const QDir dir(folder);
        // Each folder's .aff files are taken in name order. One without a readable .dic, or with a
        // name already found earlier, is skipped.
        for (const QString &aff : dir.entryList({QStringLiteral("*.aff")}, QDir::Files | QDir::Readable, QDir::Name)) {
            const QString name = aff.chopped(4);
            const QString dic = dir.filePath(name + QStringLiteral(".dic"));
            if (!QFileInfo(dic).isReadable())
                continue;
            if (std::any_of(found.begin(), found.end(), [&](const Dictionary &d) { return d.name == name; }))
                continue;
            found.append({name, dir.filePath(aff), dic});
        }
    }
    return found;
}

qsizetype chooseDictionary(const QList<Dictionary> &available, const QString &pageLanguage, const QLocale &locale)
{
    const auto match = [&](QString tag) -> qsizetype {
        // `de-DE` becomes `de_DE`, and an exact case-insensitive name wins. An empty tag matches
        // nothing.
        tag = tag.trimmed().replace(QLatin1Char('-'), QLatin1Char('_'));
        if (tag.isEmpty())
            return -1;
        for (qsizetype i = 0; i < available.size(); ++i) {
            if (available[i].name.compare(tag, Qt::CaseInsensitive) == 0)
                return i;
        }
        // The language without its country, or with one not installed: its
        // home country's dictionary (en_US for English), else the first.
        const QString language = tag.section(QLatin1Char('_'), 0, 0).toLower();
        // `de` gives de_DE and `en` gives en_US. Without it, the smallest name of that language is
        // taken: with only de_AT and de_CH, de_AT.
        const QString home =
            language + QLatin1Char('_') + (language == QLatin1String("en") ? QStringLiteral("US") : language.toUpper());
        qsizetype best = -1;
        for (qsizetype i = 0; i < available.size(); ++i) {
            const QString &name = available[i].name;
            if (name.section(QLatin1Char('_'), 0, 0).toLower() != language)
                continue;
            if (name.compare(home, Qt::CaseInsensitive) == 0)
                return i;
            if (best < 0 || name < available[best].name)
                best = i;
        }
        return best;
    };
    // The page's language is tried first, then the system locale unless it is C, then en_US.
    qsizetype chosen = match(pageLanguage);
    if (chosen < 0 && locale.language() != QLocale::C)
        chosen = match(locale.name());
    if (chosen < 0)
        chosen = match(QStringLiteral("en_US"));
    return chosen;
}

QString defaultMyWordsFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("mywords.txt"));
}

Speller::Speller() : Speller(Setup()) {}

// Dictionaries are found once, here. The list is not refreshed later.
Speller::Speller(Setup setup) : m_setup(std::move(setup)), m_available(findDictionaries(m_setup.dictionaryFolders))
{
    QFile file(m_setup.myWordsFile);
    if (file.open(QIODevice::ReadOnly)) {
        // The file is read as UTF-8. Lines are trimmed, which also strips the `\r` that
        // addToMyWords writes, then normalised and deduplicated. A missing file leaves the list
        // empty.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            const QString word = normalised(line.trimmed());
            if (!word.isEmpty() && !m_myWords.contains(word))
                m_myWords << word;
        }
    }
    // m_current starts at -1, so this loads the locale's or en_US's dictionary if one is found.
    setPageLanguage(QString());
}

Speller::~Speller() = default;

bool Speller::setPage(QByteArrayView source)
{
    return setPageLanguage(pageLanguage(source));
}

bool Speller::setPageLanguage(const QString &language)
{
    const qsizetype chosen = chooseDictionary(m_available, language, m_setup.locale);
    // The same index means no reload, and false tells the caller the marks are still valid.
    if (chosen == m_current)
        return false;
    load(chosen);
    return true;
}

void Speller::load(qsizetype dictionary)
{
    // The old dictionary is dropped first. With -1 the speller stays inactive.
    m_hunspell.reset();
    m_encoding.clear();
    m_current = dictionary;
    if (dictionary < 0)
        return;
    const Dictionary &d = m_available[dictionary];
    m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(d.affPath).constData(),
                                            QFile::encodeName(d.dicPath).constData());
    m_encoding = QByteArray::fromStdString(m_hunspell->get_dict_encoding());
    // The user's words go into each dictionary as it loads. Words its encoding cannot write are
    // left out of Hunspell but still pass isCorrect through m_myWords.
    for (const QString &word : std::as_const(m_myWords)) {
        bool ok = false;
        const std::string bytes = encode(word, &ok);
        if (ok)
            m_hunspell->add(bytes);
    }
}

bool Speller::isActive() const
{
    return m_hunspell != nullptr;
}

QString Speller::language() const
{
    return m_current >= 0 ? m_available[m_current].name : QString();
}

std::string Speller::encode(const QString &word, bool *ok) const
{
    const QString w = normalised(word);
    // UTF-8 dictionaries take the word's UTF-8 bytes as they are.
    if (isUtf8(m_encoding)) {
        *ok = true;
        return w.toStdString();
    }
    QStringEncoder encoder(converterName(m_encoding).constData(), QStringConverter::Flag::Stateless);
    if (!encoder.isValid()) {
        // An encoding this build cannot convert: only plain ASCII words are
        // the same in all of them.
        *ok = std::all_of(w.begin(), w.end(), [](QChar c) { return c.unicode() < 0x80; });
        return w.toStdString();
    }
    const QByteArray bytes = encoder.encode(w);
    *ok = !encoder.hasError();
    return bytes.toStdString();
}

QString Speller::decode(const std::string &bytes) const
{
    if (isUtf8(m_encoding))
        return QString::fromStdString(bytes);
    QStringDecoder decoder(converterName(m_encoding).constData(), QStringConverter::Flag::Stateless);
    // An encoding Qt cannot convert is decoded as Latin-1.
    if (!decoder.isValid())
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

bool Speller::isCorrect(const QString &word) const
{
    // Inactive, or given an empty word, the speller counts it as correct.
    if (!m_hunspell || word.isEmpty())
        return true;
    const QString w = normalised(word);
    // Ignored words and my words are matched in normalised form before Hunspell is asked.
    if (m_ignored.contains(w) || m_myWords.contains(w))
        return true;
    bool ok = false;
    const std::string bytes = encode(w, &ok);
    // A word with a letter the dictionary cannot even write is not in it.
    return ok && m_hunspell->spell(bytes);
}

QStringList Speller::suggestions(const QString &word) const
{
    QStringList out;
    if (!m_hunspell)
        return out;
    // A word with a capital first letter is most often an everyday word at
    // the start of a sentence. Hunspell, asked for it as it stands, offers
    // first the names and the splits that fit the capital ("Helo": Help,
    // Hel, Helot, Hero, He lo, ... and Hello ninth), and the first five
    // would miss the word meant. Its suggestions for the word in small
    // letters, in its own order and given the capital, come first here; its
    // suggestions for the word as it stands follow.
    QStringList asked{word};
    const QString small = word.toLower();
    // Only a word whose first letter alone is a capital is also asked in small letters: `Helo`
    // asks `helo`, then `Helo`. `HELO` and `hello` are asked once. Answers for the small form get
    // a capital first letter.
    if (small != word && word == capitalised(small))
        asked.prepend(small);
    for (const QString &one : std::as_const(asked)) {
        bool ok = false;
        const std::string bytes = encode(one, &ok);
        if (!ok)
            continue;
        for (const std::string &s : m_hunspell->suggest(bytes)) {
            const QString suggestion = one == word ? decode(s) : capitalised(decode(s));
            // A suggestion given for both forms appears once. The list stops at kMostSuggestions.
            if (!out.contains(suggestion))
                out << suggestion;
            if (out.size() == kMostSuggestions)
                return out;
        }
    }
    return out;
}

bool Speller::addToMyWords(const QString &word)
{
    const QString w = normalised(word.trimmed());
    if (w.isEmpty())
        return false;
    // A word already in the list is not added again, but the file is rewritten all the same.
    if (!m_myWords.contains(w)) {
        m_myWords << w;
        if (m_hunspell) {
            bool ok = false;
            const std::string bytes = encode(w, &ok);
            if (ok)
                m_hunspell->add(bytes);
        }
    }
    QDir().mkpath(QFileInfo(m_setup.myWordsFile).absolutePath());
    QSaveFile file(m_setup.myWordsFile);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The whole list is written, each word ending in CRLF. QSaveFile replaces the file only when
    // commit succeeds.
    file.write(m_myWords.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    return file.commit();
}

void Speller::ignore(const QString &word)
{
    // Ignored words live only in this object and are never written to the file.
    m_ignored.insert(normalised(word));
}

QStringList Speller::myWords() const
{
    return m_myWords;
}

std::vector<WordRange> Speller::misspelt(QByteArrayView source, qsizetype from, qsizetype to) const
{
    std::vector<WordRange> bad;
    // Without a dictionary nothing is reported as misspelt.
    if (!m_hunspell)
        return bad;
    for (const WordRange &w : words(source, from, to)) {
        if (!isCorrect(wordText(source, w)))
            bad.push_back(w);
    }
    return bad;
}

} // namespace Spelling
