/*
 * Holds the element and attribute tables that the HTML code reads, and the lookups over them.
 * kElements gives each element an end-tag rule, a support level and trait bits. It is sorted by
 * name so that element() can search it by halves without case, and HtmlScan reads its raw-text
 * traits through that lookup. kAttributes lists attributes per element, with an empty element for
 * global rows, a space-separated list of allowed words and a support level. attribute() prefers an
 * element's own row over a global one, attributesOf merges the two, and valuesOf splits a word
 * list. Names compare ASCII-case-insensitively through sameName, except in one exact check in
 * attributesOf.
 */
#include "html/htmlvocabulary.h"

#include <algorithm>
#include <iterator>

namespace HtmlVocabulary {

namespace {

// Short aliases keep each table row on one line; C, O, P and K stand for the Support values
// Current, Obsolete, ProgramOnly and Known in the rows' support column.
constexpr Support C = Support::Current;
constexpr Support O = Support::Obsolete;
constexpr Support P = Support::ProgramOnly;
constexpr Support K = Support::Known;
// The end-tag rule of an element row; Void rows are elements written without an end tag, such as
// br and img.
constexpr EndTag Req = EndTag::Required;
constexpr EndTag Opt = EndTag::Optional;
constexpr EndTag Void = EndTag::Void;
// Trait constants are unsigned bit masks, combined with `|` in the rows and tested with
// Element::is.
constexpr unsigned Block = Trait::Block;
// Of these traits, HtmlScan's Lexer reads RawText, Shown and Endless.
constexpr unsigned ClosesP = Trait::ClosesParagraph;
constexpr unsigned Special = Trait::Special;
constexpr unsigned Fmt = Trait::Formatting;
constexpr unsigned Marker = Trait::Marker;
constexpr unsigned Scope = Trait::ScopeBoundary;
constexpr unsigned TablePart = Trait::TablePart;
// RawCode is RawText alone: the Lexer returns such content as one Code token, which covers script,
// style, iframe, noembed and noframes.
constexpr unsigned RawCode = Trait::RawText;
// RawShown adds Shown, so the Lexer returns the content as Text instead, for plaintext, textarea,
// title and xmp.
constexpr unsigned RawShown = Trait::RawText | Trait::Shown;
// Set together with RawShown on plaintext, Endless stops the Lexer from looking for an end tag at
// all.
constexpr unsigned Endless = Trait::Endless;
constexpr unsigned Swallows = Trait::ChangesContent;

// Rows of name, end-tag rule, support and traits, sorted by name because element() searches by
// halves. The static_assert after the table fails the build when a row is out of order. The assert
// orders names as written while element() lowers them, and the two orders agree only while every
// name is lower case, as every row's is.
constexpr Element kElements[] = {
    {"a", Req, C, Fmt},
    {"abbr", Req, C, 0},
    {"acronym", Req, O, 0},
    {"address", Req, C, Block | ClosesP | Special | Swallows},
    {"applet", Req, O, Block | Special | Marker | Scope | Swallows},
    {"area", Void, C, Special},
    {"article", Req, C, Block | ClosesP | Special},
    {"aside", Req, C, Block | ClosesP | Special},
    {"audio", Req, C, 0},
    {"b", Req, C, Fmt},
    {"base", Void, C, Special},
    {"basefont", Void, O, Special},
    {"bdi", Req, C, 0},
    {"bdo", Req, C, 0},
    {"bgsound", Void, O, Special},
    {"big", Req, O, Fmt},
    {"blink", Req, O, Swallows},
    {"blockquote", Req, C, Block | ClosesP | Special | Swallows},
    {"body", Opt, C, Block | Special},
    {"br", Void, C, Special},
    {"button", Req, C, Special | Swallows},
    {"canvas", Req, C, 0},
    {"caption", Opt, C, Block | Special | Marker | Scope | TablePart},
    {"center", Req, O, Block | ClosesP | Special | Swallows},
    {"cite", Req, C, Swallows},
    {"code", Req, C, Fmt},
    {"col", Void, C, Special | TablePart},
    {"colgroup", Opt, C, Special | TablePart},
    {"data", Req, C, 0},
    {"datalist", Req, C, 0},
    {"dd", Opt, C, Block | ClosesP | Special},
    {"del", Req, C, Swallows},
    {"details", Req, C, Block | ClosesP | Special},
    {"dfn", Req, C, Swallows},
    {"dialog", Req, C, Block | ClosesP},
    {"dir", Req, O, Block | ClosesP | Special | Swallows},
    {"div", Req, C, Block | ClosesP | Special},
    {"dl", Req, C, Block | ClosesP | Special | Swallows},
    {"dt", Opt, C, Block | ClosesP | Special},
    {"em", Req, C, Fmt},
    {"embed", Void, C, Special},
    {"fieldset", Req, C, Block | ClosesP | Special | Swallows},
    {"figcaption", Req, C, Block | ClosesP | Special},
    {"figure", Req, C, Block | ClosesP | Special},
    {"font", Req, O, Fmt},
    {"footer", Req, C, Block | ClosesP | Special},
    {"form", Req, C, Block | ClosesP | Special},
    {"frame", Void, O, Special},
    {"frameset", Req, O, Special},
    {"h1", Req, C, Block | ClosesP | Special},
    {"h2", Req, C, Block | ClosesP | Special},
    {"h3", Req, C, Block | ClosesP | Special},
    {"h4", Req, C, Block | ClosesP | Special},
    {"h5", Req, C, Block | ClosesP | Special},
    {"h6", Req, C, Block | ClosesP | Special},
    {"head", Opt, C, Block | Special},
    {"header", Req, C, Block | ClosesP | Special},
    {"hgroup", Req, C, Block | ClosesP | Special},
    {"hr", Void, C, Block | ClosesP | Special},
    {"html", Opt, C, Block | Special | Scope},
    {"i", Req, C, Fmt},
    {"iframe", Req, C, Special | RawCode},
    {"ilayer", Req, K, 0},
    {"image", Void, K, 0},
    {"img", Void, C, Special},
    {"input", Void, C, Special},
    {"ins", Req, C, Swallows},
    {"isindex", Void, K, 0},
    {"kbd", Req, C, Swallows},
    {"keygen", Void, K, Special},
    {"label", Req, C, 0},
    {"layer", Req, K, 0},
    {"left", Req, P, 0},
    {"legend", Req, C, 0},
    {"li", Opt, C, Block | ClosesP | Special},
    {"link", Void, C, Special},
    {"listing", Req, O, Block | ClosesP | Special | Swallows},
    {"main", Req, C, Block | ClosesP | Special},
    {"map", Req, C, 0},
    {"mark", Req, C, Swallows},
    {"marquee", Req, O, Block | Special | Marker | Scope | Swallows},
    {"math", Req, K, 0},
    {"menu", Req, C, Block | ClosesP | Special | Swallows},
    {"menuitem", Req, K, 0},
    {"meta", Void, C, Special},
    {"meter", Req, C, 0},
    {"multicol", Req, K, 0},
    {"nav", Req, C, Block | ClosesP | Special},
    {"nextid", Req, K, 0},
    {"nobr", Req, O, Fmt},
    {"noembed", Req, O, Special | RawCode},
    {"noframes", Req, O, Special | RawCode},
    {"nolayer", Req, K, 0},
    {"noscript", Req, C, Block | Special | Swallows},
    {"object", Req, C, Special | Marker | Scope | Swallows},
    {"ol", Req, C, Block | ClosesP | Special | Swallows},
    {"optgroup", Opt, C, 0},
    {"option", Opt, C, 0},
    {"output", Req, C, 0},
    {"p", Opt, C, Block | ClosesP | Special},
    {"param", Void, O, Special},
    {"picture", Req, C, 0},
    {"plaintext", Req, O, ClosesP | Special | RawShown | Endless},
    {"pre", Req, C, Block | ClosesP | Special | Swallows},
    {"progress", Req, C, 0},
    {"q", Req, C, 0},
    {"rb", Opt, O, 0},
    {"right", Req, P, 0},
    {"rp", Opt, C, 0},
    {"rt", Opt, C, 0},
    {"rtc", Opt, O, 0},
    {"ruby", Req, C, 0},
    {"s", Req, C, Fmt},
    {"samp", Req, C, Swallows},
    {"script", Req, C, Special | RawCode},
    {"search", Req, C, 0},
    {"section", Req, C, Block | ClosesP | Special},
    {"select", Req, C, Block | Special | Swallows},
    {"server", Req, K, 0},
    {"slot", Req, C, 0},
    {"small", Req, C, Fmt},
    {"source", Void, C, Special},
    {"spacer", Req, K, 0},
    {"span", Req, C, 0},
    {"strike", Req, O, Fmt},
    {"strong", Req, C, Fmt},
    {"style", Req, C, Special | RawCode},
    {"sub", Req, C, Swallows},
    {"summary", Req, C, ClosesP | Special},
    {"sup", Req, C, Swallows},
    {"svg", Req, K, 0},
    {"table", Req, C, Block | Special | Scope | Swallows},
    {"tbody", Opt, C, Block | Special | TablePart},
    {"td", Opt, C, Block | Special | Marker | Scope | TablePart},
    {"template", Req, C, Special | Marker | Scope},
    {"textarea", Req, C, Special | RawShown},
    {"tfoot", Opt, C, Block | Special | TablePart},
    {"th", Opt, C, Block | Special | Marker | Scope | TablePart},
    {"thead", Opt, C, Block | Special | TablePart},
    {"time", Req, C, 0},
    {"title", Req, C, Special | RawShown},
    {"tr", Opt, C, Block | Special | TablePart},
    {"track", Void, C, Special},
    {"tt", Req, O, Fmt},
    {"u", Req, C, Fmt},
    {"ul", Req, C, Block | ClosesP | Special | Swallows},
    {"var", Req, C, Swallows},
    {"video", Req, C, 0},
    {"wbr", Void, C, Special},
    {"xmp", Req, O, Block | ClosesP | Special | RawShown},
};

// Word lists shared by several attributes.
static_assert(std::is_sorted(std::begin(kElements), std::end(kElements),
                             [](const Element &a, const Element &b) { return a.name < b.name; }),
              "element() halves the table: keep it in order of name");

// Browsing-context keywords for target and formtarget on a, area, base, button, form, input and
// link.
constexpr std::string_view kTargets = "_blank _self _parent _top";
// The literal words for draggable and spellcheck, which take them as text rather than by presence.
constexpr std::string_view kBoolean = "true false";
// The obsolete align of div, p and h1 to h6, and of the left and right wrappers.
constexpr std::string_view kBlockAlign = "left center right justify";
// kBlockAlign plus char, for the align of td, th, tr, tbody, thead, tfoot, col and colgroup.
constexpr std::string_view kCellAlign = "left center right justify char";
// The valign words of the same table parts.
constexpr std::string_view kVAlign = "top middle bottom baseline";
// The align of applet, embed, img, input and object.
constexpr std::string_view kObjectAlign = "left right top middle bottom baseline texttop absmiddle absbottom";
// The crossorigin of audio, img, link, script and video.
constexpr std::string_view kCrossOrigin = "anonymous use-credentials";
// The referrerpolicy of a, area, iframe, img, link and script. The space that ends the first half
// of the literal keeps the last word of that half apart from "same-origin" once the halves are
// joined.
constexpr std::string_view kReferrer = "no-referrer no-referrer-when-downgrade origin origin-when-cross-origin "
                                       "same-origin strict-origin strict-origin-when-cross-origin unsafe-url";
// The enctype of form and the formenctype of button and input. These words hold slashes and dashes
// but no spaces, so valuesOf keeps each one whole.
constexpr std::string_view kEncTypes = "application/x-www-form-urlencoded multipart/form-data text/plain";
// The method of form and the formmethod of button and input.
constexpr std::string_view kMethods = "get post dialog";
// The preload of audio and video.
constexpr std::string_view kPreload = "none metadata auto";
// The loading of iframe and img.
constexpr std::string_view kLoading = "eager lazy";
// The fetchpriority of img, link and script.
constexpr std::string_view kPriority = "high low auto";
// The shape of area, and of a, where it is obsolete.
constexpr std::string_view kShapes = "rect circle poly default";
// Only form's autocomplete takes these; the autocomplete of input, select and textarea has no word
// list and so takes any value.
constexpr std::string_view kAutocomplete = "on off";
// The scrolling of frame and iframe.
constexpr std::string_view kScrolling = "yes no auto";
// The frameborder of frame, frameset and iframe; the digits are words like any other.
constexpr std::string_view kFrameBorder = "0 1";
// The popovertargetaction of button and input.
constexpr std::string_view kPopoverAction = "toggle show hide";
// Used only by ol's type, where a and A, and i and I, are separate words. li writes its own list,
// which adds the bullet names.
constexpr std::string_view kOlTypes = "1 a A i I";
// The input types. The two halves of the literal are joined into one, so the space after "month"
// keeps it apart from "number".
constexpr std::string_view kInputTypes = "button checkbox color date datetime-local email file hidden image month "
                                         "number password radio range reset search submit tel text time url week";

// Rows of element, name, allowed words and support. An empty element marks a global row, which
// every element takes, including names missing from kElements; an empty word list means a free
// value. Lookups walk the table from the front, so order matters only among rows with the same
// element and name, where attribute() returns the first. attributesOf compares own and global
// names exactly, so a row written with capitals would not hide the global row of that name.
constexpr Attribute kAttributes[] = {
    // Global attributes.
    {"", "accesskey", "", C},
    {"", "autocapitalize", "off none on sentences words characters", C},
    {"", "autofocus", "", C},
    {"", "class", "", C},
    {"", "contenteditable", "true false plaintext-only", C},
    {"", "dir", "ltr rtl auto", C},
    {"", "draggable", kBoolean, C},
    {"", "enterkeyhint", "enter done go next previous search send", C},
    {"", "hidden", "hidden until-found", C},
    {"", "id", "", C},
    {"", "inert", "", C},
    {"", "inputmode", "none text decimal numeric tel search email url", C},
    {"", "is", "", C},
    {"", "itemid", "", C},
    {"", "itemprop", "", C},
    {"", "itemref", "", C},
    {"", "itemscope", "", C},
    {"", "itemtype", "", C},
    {"", "lang", "", C},
    {"", "nonce", "", C},
    {"", "popover", "auto manual", C},
    {"", "slot", "", C},
    {"", "spellcheck", kBoolean, C},
    {"", "style", "", C},
    {"", "tabindex", "", C},
    {"", "title", "", C},
    {"", "translate", "yes no", C},
    // Event handlers, taken by every element.
    {"", "onabort", "", C},
    {"", "onblur", "", C},
    {"", "onchange", "", C},
    {"", "onclick", "", C},
    {"", "oncontextmenu", "", C},
    {"", "oncopy", "", C},
    {"", "oncut", "", C},
    {"", "ondblclick", "", C},
    {"", "ondrag", "", C},
    {"", "ondragend", "", C},
    {"", "ondragenter", "", C},
    {"", "ondragleave", "", C},
    {"", "ondragover", "", C},
    {"", "ondragstart", "", C},
    {"", "ondrop", "", C},
    {"", "onerror", "", C},
    {"", "onfocus", "", C},
    {"", "oninput", "", C},
    {"", "oninvalid", "", C},
    {"", "onkeydown", "", C},
    {"", "onkeypress", "", C},
    {"", "onkeyup", "", C},
    {"", "onload", "", C},
    {"", "onmousedown", "", C},
    {"", "onmouseenter", "", C},
    {"", "onmouseleave", "", C},
    {"", "onmousemove", "", C},
    {"", "onmouseout", "", C},
    {"", "onmouseover", "", C},
    {"", "onmouseup", "", C},
    {"", "onpaste", "", C},
    {"", "onreset", "", C},
    {"", "onresize", "", C},
    {"", "onscroll", "", C},
    {"", "onselect", "", C},
    {"", "onsubmit", "", C},
    {"", "ontoggle", "", C},
    {"", "onwheel", "", C},

    {"a", "href", "", C},
    {"a", "target", kTargets, C},
    {"a", "download", "", C},
    {"a", "ping", "", C},
    {"a", "rel", "", C},
    {"a", "hreflang", "", C},
    {"a", "type", "", C},
    {"a", "referrerpolicy", kReferrer, C},
    {"a", "name", "", O},
    {"a", "charset", "", O},
    {"a", "coords", "", O},
    {"a", "shape", kShapes, O},
    {"a", "rev", "", O},

    {"applet", "code", "", O},
    {"applet", "codebase", "", O},
    {"applet", "archive", "", O},
    {"applet", "object", "", O},
    {"applet", "alt", "", O},
    {"applet", "name", "", O},
    {"applet", "width", "", O},
    {"applet", "height", "", O},
    {"applet", "align", kObjectAlign, O},
    {"applet", "hspace", "", O},
    {"applet", "vspace", "", O},

    {"area", "alt", "", C},
    {"area", "coords", "", C},
    {"area", "shape", kShapes, C},
    {"area", "href", "", C},
    {"area", "target", kTargets, C},
    {"area", "download", "", C},
    {"area", "ping", "", C},
    {"area", "rel", "", C},
    {"area", "referrerpolicy", kReferrer, C},
    {"area", "nohref", "", O},

    {"audio", "src", "", C},
    {"audio", "crossorigin", kCrossOrigin, C},
    {"audio", "preload", kPreload, C},
    {"audio", "autoplay", "", C},
    {"audio", "loop", "", C},
    {"audio", "muted", "", C},
    {"audio", "controls", "", C},

    {"base", "href", "", C},
    {"base", "target", kTargets, C},

    {"basefont", "color", "", O},
    {"basefont", "face", "", O},
    {"basefont", "size", "1 2 3 4 5 6 7", O},

    {"bgsound", "src", "", O},
    {"bgsound", "loop", "infinite", O},
    {"bgsound", "balance", "", O},
    {"bgsound", "volume", "", O},

    {"blockquote", "cite", "", C},

    {"body", "onafterprint", "", C},
    {"body", "onbeforeprint", "", C},
    {"body", "onbeforeunload", "", C},
    {"body", "onhashchange", "", C},
    {"body", "onmessage", "", C},
    {"body", "onoffline", "", C},
    {"body", "ononline", "", C},
    {"body", "onpagehide", "", C},
    {"body", "onpageshow", "", C},
    {"body", "onpopstate", "", C},
    {"body", "onstorage", "", C},
    {"body", "onunload", "", C},
    {"body", "alink", "", O},
    {"body", "background", "", O},
    {"body", "bgcolor", "", O},
    {"body", "link", "", O},
    {"body", "text", "", O},
    {"body", "vlink", "", O},
    {"body", "marginheight", "", O},
    {"body", "marginwidth", "", O},
    {"body", "leftmargin", "", O},
    {"body", "topmargin", "", O},
    {"body", "rightmargin", "", O},
    {"body", "bottommargin", "", O},

    {"br", "clear", "left right all both none", O},

    {"button", "disabled", "", C},
    {"button", "form", "", C},
    {"button", "formaction", "", C},
    {"button", "formenctype", kEncTypes, C},
    {"button", "formmethod", kMethods, C},
    {"button", "formnovalidate", "", C},
    {"button", "formtarget", kTargets, C},
    {"button", "name", "", C},
    {"button", "popovertarget", "", C},
    {"button", "popovertargetaction", kPopoverAction, C},
    {"button", "type", "submit reset button", C},
    {"button", "value", "", C},

    {"canvas", "width", "", C},
    {"canvas", "height", "", C},

    {"caption", "align", "top bottom left right", O},

    {"col", "span", "", C},
    {"col", "align", kCellAlign, O},
    {"col", "valign", kVAlign, O},
    {"col", "width", "", O},
    {"col", "char", "", O},
    {"col", "charoff", "", O},

    {"colgroup", "span", "", C},
    {"colgroup", "align", kCellAlign, O},
    {"colgroup", "valign", kVAlign, O},
    {"colgroup", "width", "", O},
    {"colgroup", "char", "", O},
    {"colgroup", "charoff", "", O},

    {"data", "value", "", C},

    {"del", "cite", "", C},
    {"del", "datetime", "", C},

    {"details", "open", "", C},
    {"details", "name", "", C},

    {"dialog", "open", "", C},

    {"dir", "compact", "", O},

    {"div", "align", kBlockAlign, O},

    {"dl", "compact", "", O},

    {"embed", "src", "", C},
    {"embed", "type", "", C},
    {"embed", "width", "", C},
    {"embed", "height", "", C},
    {"embed", "align", kObjectAlign, O},
    {"embed", "name", "", O},
    {"embed", "hspace", "", O},
    {"embed", "vspace", "", O},

    {"fieldset", "disabled", "", C},
    {"fieldset", "form", "", C},
    {"fieldset", "name", "", C},

    {"font", "color", "", O},
    {"font", "face", "", O},
    {"font", "size", "1 2 3 4 5 6 7 -2 -1 +1 +2 +3 +4", O},

    {"form", "accept-charset", "", C},
    {"form", "action", "", C},
    {"form", "autocomplete", kAutocomplete, C},
    {"form", "enctype", kEncTypes, C},
    {"form", "method", kMethods, C},
    {"form", "name", "", C},
    {"form", "novalidate", "", C},
    {"form", "target", kTargets, C},
    {"form", "rel", "", C},
    {"form", "accept", "", O},

    {"frame", "src", "", O},
    {"frame", "name", "", O},
    {"frame", "frameborder", kFrameBorder, O},
    {"frame", "scrolling", kScrolling, O},
    {"frame", "noresize", "", O},
    {"frame", "marginheight", "", O},
    {"frame", "marginwidth", "", O},
    {"frame", "longdesc", "", O},

    {"frameset", "rows", "", O},
    {"frameset", "cols", "", O},
    {"frameset", "border", "", O},
    {"frameset", "frameborder", kFrameBorder, O},
    {"frameset", "framespacing", "", O},

    {"h1", "align", kBlockAlign, O},
    {"h2", "align", kBlockAlign, O},
    {"h3", "align", kBlockAlign, O},
    {"h4", "align", kBlockAlign, O},
    {"h5", "align", kBlockAlign, O},
    {"h6", "align", kBlockAlign, O},

    {"head", "profile", "", O},

    {"hr", "align", "left center right", O},
    {"hr", "color", "", O},
    {"hr", "noshade", "", O},
    {"hr", "size", "", O},
    {"hr", "width", "", O},

    {"html", "manifest", "", O},
    {"html", "version", "", O},

    {"iframe", "src", "", C},
    {"iframe", "srcdoc", "", C},
    {"iframe", "name", "", C},
    {"iframe", "sandbox", "", C},
    {"iframe", "allow", "", C},
    {"iframe", "allowfullscreen", "", C},
    {"iframe", "width", "", C},
    {"iframe", "height", "", C},
    {"iframe", "referrerpolicy", kReferrer, C},
    {"iframe", "loading", kLoading, C},
    {"iframe", "align", "left right top middle bottom", O},
    {"iframe", "frameborder", kFrameBorder, O},
    {"iframe", "scrolling", kScrolling, O},
    {"iframe", "marginheight", "", O},
    {"iframe", "marginwidth", "", O},
    {"iframe", "longdesc", "", O},

    {"img", "alt", "", C},
    {"img", "src", "", C},
    {"img", "srcset", "", C},
    {"img", "sizes", "", C},
    {"img", "crossorigin", kCrossOrigin, C},
    {"img", "usemap", "", C},
    {"img", "ismap", "", C},
    {"img", "width", "", C},
    {"img", "height", "", C},
    {"img", "referrerpolicy", kReferrer, C},
    {"img", "decoding", "sync async auto", C},
    {"img", "loading", kLoading, C},
    {"img", "fetchpriority", kPriority, C},
    {"img", "align", kObjectAlign, O},
    {"img", "border", "", O},
    {"img", "hspace", "", O},
    {"img", "vspace", "", O},
    {"img", "name", "", O},
    {"img", "longdesc", "", O},
    {"img", "lowsrc", "", O},

    {"input", "accept", "", C},
    {"input", "alt", "", C},
    {"input", "autocomplete", "", C},
    {"input", "checked", "", C},
    {"input", "dirname", "", C},
    {"input", "disabled", "", C},
    {"input", "form", "", C},
    {"input", "formaction", "", C},
    {"input", "formenctype", kEncTypes, C},
    {"input", "formmethod", kMethods, C},
    {"input", "formnovalidate", "", C},
    {"input", "formtarget", kTargets, C},
    {"input", "height", "", C},
    {"input", "list", "", C},
    {"input", "max", "", C},
    {"input", "maxlength", "", C},
    {"input", "min", "", C},
    {"input", "minlength", "", C},
    {"input", "multiple", "", C},
    {"input", "name", "", C},
    {"input", "pattern", "", C},
    {"input", "placeholder", "", C},
    {"input", "popovertarget", "", C},
    {"input", "popovertargetaction", kPopoverAction, C},
    {"input", "readonly", "", C},
    {"input", "required", "", C},
    {"input", "size", "", C},
    {"input", "src", "", C},
    {"input", "step", "", C},
    {"input", "type", kInputTypes, C},
    {"input", "value", "", C},
    {"input", "width", "", C},
    {"input", "align", kObjectAlign, O},
    // Never part of HTML for an input, but the image button window writes
    // it and browsers draw no frame either way.
    {"input", "border", "", O},
    {"input", "hspace", "", O},
    {"input", "vspace", "", O},
    {"input", "usemap", "", O},
    {"input", "ismap", "", O},

    {"ins", "cite", "", C},
    {"ins", "datetime", "", C},

    {"label", "for", "", C},

    {"legend", "align", "left center right top bottom", O},

    {"li", "value", "", C},
    {"li", "type", "disc circle square 1 a A i I", O},

    {"link", "href", "", C},
    {"link", "crossorigin", kCrossOrigin, C},
    {"link", "rel", "stylesheet icon alternate preload prefetch preconnect dns-prefetch canonical manifest "
                    "modulepreload author license next prev search",
     C},
    {"link", "media", "", C},
    {"link", "integrity", "", C},
    {"link", "hreflang", "", C},
    {"link", "type", "", C},
    {"link", "referrerpolicy", kReferrer, C},
    {"link", "sizes", "", C},
    {"link", "imagesrcset", "", C},
    {"link", "imagesizes", "", C},
    {"link", "as", "audio document embed fetch font image object script style track video worker", C},
    {"link", "blocking", "render", C},
    {"link", "color", "", C},
    {"link", "disabled", "", C},
    {"link", "fetchpriority", kPriority, C},
    {"link", "charset", "", O},
    {"link", "rev", "", O},
    {"link", "target", kTargets, O},

    {"map", "name", "", C},

    {"marquee", "behavior", "scroll slide alternate", O},
    {"marquee", "bgcolor", "", O},
    {"marquee", "direction", "left right up down", O},
    {"marquee", "height", "", O},
    {"marquee", "hspace", "", O},
    {"marquee", "loop", "", O},
    {"marquee", "scrollamount", "", O},
    {"marquee", "scrolldelay", "", O},
    {"marquee", "truespeed", "", O},
    {"marquee", "vspace", "", O},
    {"marquee", "width", "", O},

    {"menu", "compact", "", O},

    {"meta", "name", "application-name author description generator keywords referrer robots theme-color "
                     "color-scheme viewport",
     C},
    {"meta", "http-equiv", "content-type default-style refresh x-ua-compatible content-security-policy", C},
    {"meta", "content", "", C},
    {"meta", "charset", "utf-8", C},
    {"meta", "media", "", C},
    {"meta", "scheme", "", O},

    {"meter", "value", "", C},
    {"meter", "min", "", C},
    {"meter", "max", "", C},
    {"meter", "low", "", C},
    {"meter", "high", "", C},
    {"meter", "optimum", "", C},

    {"object", "data", "", C},
    {"object", "type", "", C},
    {"object", "name", "", C},
    {"object", "form", "", C},
    {"object", "width", "", C},
    {"object", "height", "", C},
    {"object", "archive", "", O},
    {"object", "classid", "", O},
    {"object", "code", "", O},
    {"object", "codebase", "", O},
    {"object", "codetype", "", O},
    {"object", "declare", "", O},
    {"object", "standby", "", O},
    {"object", "align", kObjectAlign, O},
    {"object", "border", "", O},
    {"object", "hspace", "", O},
    {"object", "vspace", "", O},
    {"object", "usemap", "", O},

    {"ol", "reversed", "", C},
    {"ol", "start", "", C},
    {"ol", "type", kOlTypes, C},
    {"ol", "compact", "", O},

    {"optgroup", "disabled", "", C},
    {"optgroup", "label", "", C},

    {"option", "disabled", "", C},
    {"option", "label", "", C},
    {"option", "selected", "", C},
    {"option", "value", "", C},

    {"output", "for", "", C},
    {"output", "form", "", C},
    {"output", "name", "", C},

    {"p", "align", kBlockAlign, O},

    {"param", "name", "", O},
    {"param", "value", "", O},
    {"param", "type", "", O},
    {"param", "valuetype", "data ref object", O},

    {"pre", "width", "", O},

    {"progress", "value", "", C},
    {"progress", "max", "", C},

    {"q", "cite", "", C},

    {"script", "src", "", C},
    {"script", "type", "module importmap text/javascript", C},
    {"script", "nomodule", "", C},
    {"script", "async", "", C},
    {"script", "defer", "", C},
    {"script", "crossorigin", kCrossOrigin, C},
    {"script", "integrity", "", C},
    {"script", "referrerpolicy", kReferrer, C},
    {"script", "blocking", "render", C},
    {"script", "fetchpriority", kPriority, C},
    {"script", "charset", "", O},
    {"script", "event", "", O},
    {"script", "for", "", O},
    {"script", "language", "JavaScript VBScript", O},

    {"select", "autocomplete", "", C},
    {"select", "disabled", "", C},
    {"select", "form", "", C},
    {"select", "multiple", "", C},
    {"select", "name", "", C},
    {"select", "required", "", C},
    {"select", "size", "", C},

    {"slot", "name", "", C},

    {"source", "type", "", C},
    {"source", "media", "", C},
    {"source", "src", "", C},
    {"source", "srcset", "", C},
    {"source", "sizes", "", C},
    {"source", "width", "", C},
    {"source", "height", "", C},

    {"style", "media", "", C},
    {"style", "blocking", "render", C},
    {"style", "type", "text/css", O},

    {"table", "align", "left center right", O},
    {"table", "bgcolor", "", O},
    {"table", "border", "", O},
    {"table", "cellpadding", "", O},
    {"table", "cellspacing", "", O},
    {"table", "frame", "void above below hsides lhs rhs vsides box border", O},
    {"table", "rules", "none groups rows cols all", O},
    {"table", "summary", "", O},
    {"table", "width", "", O},
    {"table", "height", "", O},
    {"table", "background", "", O},
    {"table", "bordercolor", "", O},

    {"tbody", "align", kCellAlign, O},
    {"tbody", "valign", kVAlign, O},
    {"tbody", "char", "", O},
    {"tbody", "charoff", "", O},

    {"td", "colspan", "", C},
    {"td", "rowspan", "", C},
    {"td", "headers", "", C},
    {"td", "abbr", "", O},
    {"td", "align", kCellAlign, O},
    {"td", "axis", "", O},
    {"td", "background", "", O},
    {"td", "bgcolor", "", O},
    {"td", "char", "", O},
    {"td", "charoff", "", O},
    {"td", "height", "", O},
    {"td", "nowrap", "", O},
    {"td", "scope", "row col rowgroup colgroup", O},
    {"td", "valign", kVAlign, O},
    {"td", "width", "", O},

    {"template", "shadowrootmode", "open closed", C},
    {"template", "shadowrootdelegatesfocus", "", C},
    {"template", "shadowrootclonable", "", C},

    {"textarea", "autocomplete", "", C},
    {"textarea", "cols", "", C},
    {"textarea", "dirname", "", C},
    {"textarea", "disabled", "", C},
    {"textarea", "form", "", C},
    {"textarea", "maxlength", "", C},
    {"textarea", "minlength", "", C},
    {"textarea", "name", "", C},
    {"textarea", "placeholder", "", C},
    {"textarea", "readonly", "", C},
    {"textarea", "required", "", C},
    {"textarea", "rows", "", C},
    {"textarea", "wrap", "soft hard", C},

    {"tfoot", "align", kCellAlign, O},
    {"tfoot", "valign", kVAlign, O},
    {"tfoot", "char", "", O},
    {"tfoot", "charoff", "", O},

    {"th", "colspan", "", C},
    {"th", "rowspan", "", C},
    {"th", "headers", "", C},
    {"th", "abbr", "", C},
    {"th", "scope", "row col rowgroup colgroup", C},
    {"th", "align", kCellAlign, O},
    {"th", "axis", "", O},
    {"th", "background", "", O},
    {"th", "bgcolor", "", O},
    {"th", "char", "", O},
    {"th", "charoff", "", O},
    {"th", "height", "", O},
    {"th", "nowrap", "", O},
    {"th", "valign", kVAlign, O},
    {"th", "width", "", O},

    {"thead", "align", kCellAlign, O},
    {"thead", "valign", kVAlign, O},
    {"thead", "char", "", O},
    {"thead", "charoff", "", O},

    {"time", "datetime", "", C},

    {"tr", "align", kCellAlign, O},
    {"tr", "valign", kVAlign, O},
    {"tr", "bgcolor", "", O},
    {"tr", "char", "", O},
    {"tr", "charoff", "", O},

    {"track", "default", "", C},
    {"track", "kind", "subtitles captions descriptions chapters metadata", C},
    {"track", "label", "", C},
    {"track", "src", "", C},
    {"track", "srclang", "", C},

    {"ul", "type", "disc circle square", O},
    {"ul", "compact", "", O},

    {"video", "src", "", C},
    {"video", "crossorigin", kCrossOrigin, C},
    {"video", "poster", "", C},
    {"video", "preload", kPreload, C},
    {"video", "autoplay", "", C},
    {"video", "playsinline", "", C},
    {"video", "loop", "", C},
    {"video", "muted", "", C},
    {"video", "controls", "", C},
    {"video", "width", "", C},
    {"video", "height", "", C},

    // The table builder's wrappers: `<div align = 'left'><left>`.
    {"left", "align", kBlockAlign, P},
    {"right", "align", kBlockAlign, P},

    // Met on real pages though outside the HTML to write, so known to Page
    // Check and never offered: what old browsers added, XML's own, ARIA's
    // role, RDFa and Open Graph, and web components.
    {"", "bgproperties", "", K},
    {"", "bordercolordark", "", K},
    {"", "bordercolorlight", "", K},
    {"", "datafld", "", K},
    {"", "dataformatas", "", K},
    {"", "datapagesize", "", K},
    {"", "datasrc", "", K},
    {"", "prompt", "", K},
    {"", "units", "", K},
    {"", "dynsrc", "", K},
    {"", "mayscript", "", K},
    {"", "pluginspage", "", K},
    {"", "autostart", "", K},
    {"", "allowtransparency", "", K},
    {"", "scroll", "", K},
    {"", "scoped", "", K},
    {"", "autocorrect", "", K},
    {"", "capture", "", K},
    {"", "controlslist", "", K},
    {"", "disablepictureinpicture", "", K},
    {"", "disableremoteplayback", "", K},
    {"", "writingsuggestions", "", K},
    {"", "xml:lang", "", K},
    {"", "xml:space", "", K},
    {"", "xmlns", "", K},
    {"", "role", "", K},
    {"", "about", "", K},
    {"", "prefix", "", K},
    {"", "property", "", K},
    {"", "resource", "", K},
    {"", "typeof", "", K},
    {"", "vocab", "", K},
    {"", "exportparts", "", K},
    {"", "part", "", K},
};

// Lowers ASCII only; other bytes, UTF-8 ones included, stay as they are and so compare exactly.
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

// Checks equal length first, then compares byte by byte without ASCII case: "TD" equals "td", but
// "td" does not equal "tdx".
bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower(x) == lower(y);
           });
}

// The tables have static storage, so the spans stay valid for the whole run; elements come in
// order of name.
std::span<const Element> elements()
{
    return kElements;
}

// Rows come in the order written, grouped by element, with the global rows at the front and the
// known-only globals at the end.
std::span<const Attribute> attributes()
{
    return kAttributes;
}

// A search by halves over the sorted table, without case: "TITLE" finds the title row. A name that
// is missing costs the same halving and gives nullptr.
const Element *element(std::string_view name)
{
    // The table is in order of name, so a lookup halves it: Page Check
    // asks for every tag of a page.
    const auto less = [](std::string_view a, std::string_view b) {
        // Compares the common front letter by letter in lower case, the order that the table's
        // lower-case names have under string_view's `<`.
        const size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            const char ca = lower(a[i]);
            const char cb = lower(b[i]);
            if (ca != cb)
                return ca < cb;
        }
        // When one name is the front part of the other, the shorter sorts first: "h" before "h1",
        // "head" before "header".
        return a.size() < b.size();
    };
    const auto it = std::lower_bound(std::begin(kElements), std::end(kElements), name,
                                     [&](const Element &e, std::string_view n) { return less(e.name, n); });
    // lower_bound gives the first row not before the name, and that row is the name only if
    // sameName agrees. "hx" lands on "i" and so gives nullptr.
    return it != std::end(kElements) && sameName(it->name, name) ? &*it : nullptr;
}

bool is(std::string_view name, unsigned trait)
{
    // An unknown name has no traits, so every trait reads false for it.
    const Element *e = element(name);
    return e && e->is(trait);
}

// Returns the element's own rows first, in table order, then each global row whose name no own row
// uses. An element the table lacks gets the globals alone. The pointers point into kAttributes and
// so stay valid.
std::vector<const Attribute *> attributesOf(std::string_view element)
{
    std::vector<const Attribute *> own;
    std::vector<const Attribute *> global;
    for (const Attribute &a : kAttributes) {
        // A row with an empty element is global whatever element is asked for, even an empty one.
        if (a.element.empty())
            global.push_back(&a);
        else if (sameName(a.element, element))
            own.push_back(&a);
    }
    // An element's own attribute of the same name as a global one (a body's
    // onload) stands for both.
    for (const Attribute *g : global) {
        // The check compares names exactly, with case counting, and walks the own rows once per
        // global row.
        if (std::none_of(own.begin(), own.end(), [g](const Attribute *o) { return o->name == g->name; }))
            own.push_back(g);
    }
    return own;
}

// Returns the element's own row of that name if one exists, else the global row, else nullptr,
// comparing both names without case. attribute("IMG", "Alt") gives img's alt, attribute("div",
// "id") the global id, and attribute("div", "href") nullptr.
const Attribute *attribute(std::string_view element, std::string_view name)
{
    const Attribute *global = nullptr;
    for (const Attribute &a : kAttributes) {
        // Because names compare without case, an attribute written ONCLICK finds the global
        // onclick row.
        if (!sameName(a.name, name))
            continue;
        // A global match is only remembered: an own row later in the table still wins, and among
        // several global rows of one name the last is kept.
        if (a.element.empty())
            global = &a;
        else if (sameName(a.element, element))
            return &a;
    }
    return global;
}

// Splits the word list at single spaces and drops empty words from doubled or edge spaces; ""
// gives an empty vector, the mark of a free value. "on off" gives {"on", "off"}. The words view
// attribute.values and live as long as its text.
std::vector<std::string_view> valuesOf(const Attribute &attribute)
{
    std::vector<std::string_view> words;
    std::string_view rest = attribute.values;
    while (!rest.empty()) {
        // When no space is left, blank is npos: substr then takes the rest, and the loop stops
        // after it.
        const size_t blank = rest.find(' ');
        const std::string_view word = rest.substr(0, blank);
        if (!word.empty())
            words.push_back(word);
        if (blank == std::string_view::npos)
            break;
        // Drops the word and the one space after it.
        rest.remove_prefix(blank + 1);
    }
    return words;
}

} // namespace HtmlVocabulary
