/*
 * Maps each finding's code, both our own checks' names such as "tag-left-open" and HTML Tidy's
 * message codes such as "UNKNOWN_ELEMENT", to the level it is shown at and the sentence a beginner
 * reads. The whole table lives in one constant vector that is never changed, so pointers to its
 * entries stay valid for the program's life. find() builds a hash from code to entry pointer on
 * its first call and answers every later lookup from it; sentence() and level() go through find()
 * and fall back when a code has no entry. The order of the table matters only to entries(), which
 * hands it out whole.
 */
#include "pagecheck/plainwords.h"

#include <QHash>

namespace PlainWords {

namespace {

using PageCheck::Level;
// One-letter aliases keep each table row short; P rows are shown by default, O rows are hidden by
// default.
constexpr Level P = Level::Problem;
constexpr Level O = Level::OldStyle;

// The sentences. Problems say what the reader loses; old-style findings say
// that browsers cope, so that nobody who used the program's windows is told
// off for what those windows wrote.
const std::vector<Entry> kEntries = {
    // Our own checks.
    {"tag-left-open", P,
     "A tag is opened here but never closed, so its effect (bold, a link, a heading, a list...) runs on over "
     "the rest of the page. Readers see much more of the page changed than you meant. Add the closing tag, "
     "for example </b>, where the effect should stop."},
    {"unknown-end-tag", P,
     "This closing tag has a name that HTML does not know, most likely a typing mistake, so the tag it was "
     "meant to close stays open. Check the spelling, for example </strong> rather than </strog>."},
    {"picture-without-alt", P,
     "This picture has no alternative text. Readers who cannot see it (blind people using a screen reader, "
     "or anyone whose browser does not load pictures) get nothing in its place. Add alt=\"...\" with a few "
     "words saying what the picture shows, or alt=\"\" if it is only decoration."},
    {"image-button-without-alt", P,
     "This picture button has no alternative text, so a screen reader cannot tell its users what the button "
     "does. Add alt=\"...\" naming what the button does, for example alt=\"Send\"."},
    {"page-without-title", P,
     "The page has no title, or an empty one. Browser tabs, bookmarks and search results will call it "
     "\"untitled\", and screen reader users hear no name for the page. Add <title>a few words about the "
     "page</title> inside <head>."},
    {"low-contrast", P,
     "The text colour and the background colour are too much alike: their contrast is below 4.5 to 1. Many "
     "readers, especially those with weak eyesight or in bright light, cannot read the text. Choose a darker "
     "text colour or a lighter background (or the other way round)."},
    {"unclear-link-text", P,
     "This link only says \"click here\" or \"here\". People who go through a page's links one by one, as "
     "screen reader users often do, cannot tell where it leads. Put words inside the link that say where it "
     "goes, for example <a href=\"prices.html\">our prices</a>."},
    {"empty-link", P,
     "This link has no text, and no picture with alternative text, so many readers cannot see or click it and "
     "a screen reader announces just \"link\". Put words between <a ...> and </a>, or give the picture inside "
     "it an alt text."},
    {"heading-skipped", P,
     "A heading level is skipped here (for example an <h1> followed directly by an <h3>). Screen reader users "
     "move through a page by its headings and will think a part is missing. Use the next level down, or make "
     "the text bigger in another way than with a heading."},
    {"misspelt-attribute", P,
     "HTML knows no attribute of this name, most likely a typing mistake (for example scr instead of src), so "
     "the browser ignores it and the setting has no effect. Check the spelling."},
    {"attribute-value-broken", P,
     "The quote marks around this attribute's value are missing or in the wrong place, so the browser reads a "
     "different value than you meant and a picture or link may not work. Put the whole value between quote "
     "marks: name='value'."},
    {"attribute-quote-not-closed", P,
     "The quote mark that opens this attribute's value is never closed, so the browser takes the text and tags "
     "that follow as part of the value, and they vanish from the page. Add the closing quote mark right after "
     "the value."},
    {"empty-value", O,
     "This attribute's value is empty (''), so it does nothing. That is harmless: the page properties window "
     "writes every field, even one left empty. Fill it in, or remove the attribute, if you like."},
    {"alignment-wrapper-tag", O,
     "The table window wraps an aligned table in a <left> or <right> tag. HTML has no such tag; browsers skip "
     "it, and the <div> around the table still aligns it. You can leave it as it is."},

    // HTML Tidy's messages that change what a reader sees.
    {"UNKNOWN_ELEMENT", P,
     "HTML knows no tag of this name, most likely a typing mistake. The browser skips the tag, so what it "
     "should do does not happen. Check the spelling, for example <strong> rather than <strog>."},
    {"UNEXPECTED_GT", P,
     "This tag has no closing > of its own, so the browser reads what follows as part of the tag and some of "
     "the page may go missing. Add > at the end of the tag."},
    {"UNEXPECTED_END_OF_FILE", P,
     "The page ends in the middle of a tag, and the browser drops that unfinished tag. Finish the tag with > or "
     "remove it."},
    {"MALFORMED_COMMENT_EOS", P,
     "A comment is opened with <!-- here but never closed with -->, so everything after it is hidden from "
     "readers. Add --> where the comment should end."},
    {"UNEXPECTED_QUOTEMARK", P,
     "There is a stray quote mark in this tag, so the browser may read its attributes wrongly. Remove the extra "
     "quote mark, or add the one that is missing."},
    {"MISSING_QUOTEMARK", P,
     "A quote mark around an attribute's value is missing here, so the browser reads the value and perhaps the "
     "rest of the tag wrongly. Put the value between a pair of quote marks: name='value'."},
    {"SUSPECTED_MISSING_QUOTE", P,
     "A quote mark seems to be missing, so the browser may take a long stretch of the page as part of an "
     "attribute's value, and that stretch vanishes. Close the quote mark right after the value."},
    {"UNEXPECTED_END_OF_FILE_ATTR", P,
     "The page ends inside a tag's attribute, usually because a quote mark was never closed. The browser drops "
     "that tag and everything after it. Close the quote mark and the tag."},
    {"UNEXPECTED_EQUALSIGN", P,
     "This tag has an = sign where an attribute's name should be, so the browser reads its attributes wrongly. "
     "Write each attribute as name='value'."},
    {"MISSING_ATTR_VALUE", P,
     "This attribute has an = sign but no value, so it does nothing (a link without an address goes nowhere). "
     "Put the value between quote marks after the = sign."},
    {"REPEATED_ATTRIBUTE", P,
     "The same attribute is given twice in this tag. Browsers use only the first one and ignore the other, "
     "which may not be the one you meant. Keep just one."},

    // HTML Tidy's messages about markup that browsers show as intended.
    {"MISSING_QUOTEMARK_OPEN", O,
     "This attribute's value has no quote marks around it. Browsers cope as long as the value has no blanks or "
     "quote marks in it, but quote marks are safer: name='value'."},
    {"MISSING_DOCTYPE", O,
     "The page does not start with <!DOCTYPE html>. Browsers then show it in their compatible mode, which suits "
     "old-style pages well. Add <!DOCTYPE html> at the very top if you want the modern mode."},
    {"MALFORMED_DOCTYPE", O,
     "The <!DOCTYPE> line at the top is not one browsers recognise, so they show the page in their compatible "
     "mode. Write <!DOCTYPE html> if you want the modern mode."},
    {"DOCTYPE_AFTER_TAGS", O,
     "The <!DOCTYPE> line is not at the very top of the page, so browsers ignore it. Move it to the first line "
     "if you want it to count."},
    {"CONTENT_AFTER_BODY", O,
     "There is content after the </body> tag. Browsers show it as part of the page anyway, so this still "
     "works; the page properties window and the wizard write it this way."},
    {"MISSING_ENDTAG_BEFORE", O,
     "A tag is closed later than the rules want, or not at all, and another tag ends it first. Browsers show "
     "this as intended in nearly every case; you can leave it."},
    {"MISSING_ENDTAG_FOR", O,
     "This tag has no closing tag, but nothing visible depends on it (the page or form simply ends). Browsers "
     "cope with it; you may add the closing tag for tidiness."},
    {"MISSING_ENDTAG_OPTIONAL", O,
     "This tag's closing tag is left out, which HTML allows. Nothing to do."},
    {"INSERTING_TAG", O,
     "The rules expect a tag here that is only implied, for example a block inside bold or underlined text. "
     "Browsers fill it in themselves and show the page as intended."},
    {"DISCARDING_UNEXPECTED", O,
     "A tag stands where the rules do not expect it, for example a closing tag with nothing open to close. "
     "Browsers skip it, and the page looks as intended."},
    {"TRIM_EMPTY_ELEMENT", O,
     "A tag here has nothing inside it. It does no harm; you can remove it for tidiness."},
    {"MISMATCHED_ATTRIBUTE_WARN", O,
     "This attribute (such as align, bgcolor or background) comes from older HTML. Browsers still honour it, "
     "so it still works; today's way is a style sheet."},
    {"MISMATCHED_ATTRIBUTE_ERROR", O,
     "This attribute is not meant for this tag. Browsers ignore it or honour it as before; the page still "
     "looks as intended."},
    {"PROPRIETARY_ELEMENT", O,
     "This tag (such as <marquee>, <bgsound> or <nobr>) was added by browser makers and never became standard. "
     "Many browsers still honour it; some readers may not see its effect."},
    {"PROPRIETARY_ATTRIBUTE", O,
     "This attribute is not part of the standard for this tag. Browsers ignore it or honour it as before; the "
     "page still works."},
    {"PROPRIETARY_ATTR_VALUE", O,
     "This attribute's value is not a standard one. Browsers usually still understand it."},
    {"REMOVED_HTML5", O,
     "This tag (such as <font>, <center> or <applet>) comes from older HTML. Browsers still show it, so it "
     "still works; today's way is a style sheet."},
    {"OBSOLETE_ELEMENT", O,
     "This tag is from very old HTML. Browsers still show its content; a newer tag would do the same."},
    {"ELEMENT_VERS_MISMATCH_WARN", O,
     "This tag belongs to another version of HTML than the rest of the page. Browsers show it anyway."},
    {"ELEMENT_VERS_MISMATCH_ERROR", O,
     "This tag belongs to another version of HTML than the rest of the page. Browsers show it anyway."},
    {"BAD_ATTRIBUTE_VALUE", O,
     "This attribute's value is not one the rules allow. Browsers ignore the value or guess what was meant, "
     "so the setting may have no effect; check it if the page does not look as you wanted."},
    {"BAD_ATTRIBUTE_VALUE_REPLACED", O,
     "This attribute's value is not one the rules allow. Browsers ignore it or guess what was meant."},
    {"ATTRIBUTE_VALUE_REPLACED", O,
     "This attribute's value is written in an unusual way. Browsers understand it."},
    {"ATTR_VALUE_NOT_LCASE", O,
     "This attribute's value is in capitals where small letters are usual. Browsers understand it."},
    {"MISSING_ATTRIBUTE", O,
     "This tag lacks an attribute that the rules expect. Browsers show the page anyway; add it if the tag "
     "does not work as you wanted."},
    {"INSERTING_AUTO_ATTRIBUTE", O,
     "The rules expect an attribute here that browsers assume by themselves. Nothing to do."},
    {"TAG_NOT_ALLOWED_IN", O,
     "This tag stands inside a tag that is not meant to hold it (for example a <div> directly inside "
     "<table>). Browsers move it to a fitting place and show the page."},
    {"MISSING_STARTTAG", O,
     "A tag that the rules expect here (such as <tr> before a table cell) is left out. Browsers fill it in."},
    {"NON_MATCHING_ENDTAG", O,
     "Tags are closed in a different order than they were opened, for example <b><i>...</b></i>. Browsers "
     "sort this out and show the page as intended."},
    {"NESTED_EMPHASIS", O,
     "The same emphasis is opened twice in a row, for example <b><b>. It looks no different; one is enough."},
    {"NESTED_QUOTATION", O,
     "A quotation is nested directly inside another. Browsers show it; one may be enough."},
    {"COERCE_TO_ENDTAG", O,
     "A tag is opened again where it was probably meant to be closed (<b> where </b> was meant). Check "
     "whether the text after it looks as you wanted."},
    {"UNEXPECTED_ENDTAG", O,
     "A closing tag stands here with nothing matching open. Browsers skip it."},
    {"UNEXPECTED_ENDTAG_IN", O,
     "A closing tag stands inside a tag it does not belong to. Browsers skip it."},
    {"UNEXPECTED_ENDTAG_ERR", O,
     "A closing tag stands here with nothing matching open. Browsers skip it."},
    {"CANT_BE_NESTED", O,
     "This tag cannot be placed inside another of its kind. Browsers close the outer one first."},
    {"ILLEGAL_NESTING", O,
     "This tag should not be placed inside the tag around it. Browsers show the page anyway."},
    {"MISSING_TITLE_ELEMENT", O,
     "The page has no <title>. Add <title>a few words about the page</title> inside <head>."},
    {"TOO_MANY_ELEMENTS", O,
     "A tag that a page should have only once (such as <body>) appears again. Browsers use the first one."},
    {"TOO_MANY_ELEMENTS_IN", O,
     "A tag that may appear only once here appears again. Browsers use the first one."},
    {"ELEMENT_NOT_EMPTY", O, "This tag should have nothing inside it. Browsers show the page anyway."},
    {"FOUND_STYLE_IN_BODY", O,
     "A <style> block stands in the body rather than in <head>. Browsers apply it anyway."},
    {"MOVED_STYLE_TO_HEAD", O, "A <style> block stands outside <head>. Browsers apply it anyway."},
    {"USING_BR_INPLACE_OF", O,
     "A paragraph tag stands inside preformatted text, where it acts only as a line break. It still works."},
    {"REPLACING_ELEMENT", O, "A tag here is an old or unusual form of another; browsers treat it as that."},
    {"REPLACING_UNEX_ELEMENT", O, "A tag here is unexpected; browsers treat it as the usual tag."},
    {"NOFRAMES_CONTENT", O, "There is content outside the <noframes> part of a frame page. Browsers show it."},
    {"DUPLICATE_FRAMESET", O, "A second <frameset> appears; browsers use the first."},
    {"MISSING_IMAGEMAP", O,
     "A picture map would help people who cannot use the picture's clickable areas. Consider adding plain "
     "links as well."},
    {"ID_NAME_MISMATCH", O, "The id and name of this tag differ; links to either may not find it."},
    {"ANCHOR_NOT_UNIQUE", O,
     "Two places on the page share the same name or id, so a link to it goes to the first one. Give each a name "
     "of its own."},
    {"INVALID_XML_ID", O, "This id is written in a way some tools reject. Browsers accept it."},
    {"XML_ID_SYNTAX", O, "This id is written in a way some tools reject. Browsers accept it."},
    {"JOINING_ATTRIBUTE", O, "An attribute is given twice and the values are combined. Browsers use the first."},
    {"MISSING_SEMICOLON", O,
     "A special character such as &amp; or &copy; is written without its closing ; sign. Browsers usually "
     "understand it anyway; add the ; to be safe."},
    {"MISSING_SEMICOLON_NCR", O,
     "A character written by its number (such as &#169;) lacks its closing ; sign. Browsers understand it; "
     "add the ; to be safe."},
    {"UNKNOWN_ENTITY", O,
     "An & sign is followed by letters that name no special character. Browsers show the text as it stands, "
     "which is usually what was meant; write &amp; for a plain & sign to be safe."},
    {"UNESCAPED_AMPERSAND", O,
     "A plain & sign stands in the text. Browsers show it, but writing &amp; is safer."},
    {"APOS_UNDEFINED", O, "&apos; is not known to older browsers; &#39; works everywhere."},
    {"INVALID_NCR", O, "A character written by its number is not a valid character. Browsers show a stand-in."},
    {"INVALID_SGML_CHARS", O,
     "The text holds a control character that is not meant for web pages. Browsers usually skip it."},
    {"INVALID_UTF8", O,
     "Some bytes here are not valid UTF-8 text, so browsers show a stand-in character. Retype the character."},
    {"INVALID_UTF16", O, "A character here is not valid; browsers show a stand-in. Retype it."},
    {"BAD_SURROGATE_PAIR", O, "A character here is not valid; browsers show a stand-in. Retype it."},
    {"BAD_SURROGATE_LEAD", O, "A character here is not valid; browsers show a stand-in. Retype it."},
    {"BAD_SURROGATE_TAIL", O, "A character here is not valid; browsers show a stand-in. Retype it."},
    {"VENDOR_SPECIFIC_CHARS", O,
     "A character here belongs to one maker's character set. Browsers usually show it; retype it if it looks "
     "wrong."},
    {"ENCODING_MISMATCH", O, "The page's declared character set differs from the one it is written in."},
    {"MALFORMED_COMMENT", O,
     "A comment contains two dashes (--) in its middle. Browsers still hide the comment as intended."},
    {"MALFORMED_COMMENT_WARN", O,
     "A comment is written in an unusual way. Browsers still hide it as intended."},
    {"MALFORMED_COMMENT_DROPPING", O,
     "A comment is written in an unusual way. Browsers still hide it as intended."},
    {"BAD_CDATA_CONTENT", O, "A script or style block contains '</' followed by letters. It usually works."},
    {"NEWLINE_IN_URI", O, "A web address here contains a line break, which browsers drop."},
    {"WHITE_IN_URI", O,
     "A web address here contains blanks. Browsers usually manage, but %20 in place of each blank is safer."},
    {"ILLEGAL_URI_REFERENCE", O, "A web address here contains characters that should be written as %-codes."},
    {"ESCAPED_ILLEGAL_URI", O, "A web address here contains characters that should be written as %-codes."},
    {"ILLEGAL_URI_CODEPOINT", O, "A web address here contains characters that should be written as %-codes."},
    {"BACKSLASH_IN_URI", O,
     "A web address here uses \\ where / is meant. Some browsers accept it; / works everywhere."},
    {"FIXED_BACKSLASH", O, "A web address here uses \\ where / is meant; / works everywhere."},
    {"SPACE_PRECEDING_XMLDECL", O, "There are blanks before the XML declaration at the top."},
    {"XML_DECLARATION_DETECTED", O, "The page starts with an XML declaration. Browsers ignore it."},
    {"ADDED_MISSING_CHARSET", O, "The page does not name its character set. Browsers guess it."},
    {"BAD_SUMMARY_HTML5", O, "The summary attribute of tables is from older HTML. It does no harm."},
    {"UNKNOWN_ELEMENT_LOOKS_CUSTOM", O,
     "This tag is not part of HTML but looks like a custom tag made for a script. Browsers show its content."},
    {"CUSTOM_TAG_DETECTED", O, "This is a custom tag. Browsers show its content."},
};

} // namespace

// The table in its written order: our checks first, then Tidy's problem codes, then Tidy's
// old-style codes.
const std::vector<Entry> &entries()
{
    return kEntries;
}

const Entry *find(QByteArrayView code)
{
    // Built on the first call, and only once even when checks in several threads call at the same
    // time, since a function's static is initialised under the language's guard.
    static const QHash<QByteArray, const Entry *> byCode = [] {
        QHash<QByteArray, const Entry *> h;
        // The pointers point into kEntries itself; if a code appeared twice, insert would keep the
        // later row.
        for (const Entry &e : kEntries)
            h.insert(QByteArray(e.code), &e);
        return h;
    }();
    // Copies the view into a QByteArray to use it as the key; a code with no row gives nullptr.
    return byCode.value(code.toByteArray(), nullptr);
}

// The beginner's sentence for a code, decoded from UTF-8; an empty string when the table has no
// row for it, which lets the caller fall back on Tidy's own text.
QString sentence(QByteArrayView code)
{
    const Entry *e = find(code);
    return e ? QString::fromUtf8(e->sentence) : QString();
}

// The level a code is shown at.
PageCheck::Level level(QByteArrayView code)
{
    const Entry *e = find(code);
    // A code with no row, such as a Tidy message the table does not list, is reported as OldStyle,
    // the level hidden by default, so only the codes listed as problems are shown unasked.
    return e ? e->level : PageCheck::Level::OldStyle;
}

} // namespace PlainWords
