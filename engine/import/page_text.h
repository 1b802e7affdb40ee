#pragma once
// Text that comes from outside the readers: what OCR recognised on a screenshot and
// saved web pages. Both end as plain text for the readers of pasted rule text.
#include <string>
#include <string_view>

namespace vm {

// Tidies recognised text: soft hyphens removed, blanks before a line break removed,
// three or more line breaks made two, the whole trimmed. Dice that OCR misread on a
// Russian page are mended: "2кб" reads "2к6", "к1О" reads "к10", "3k8" reads "3к8"
// (only when the result is a real die).
std::string cleanOcrText(std::string_view text);

// The import text after one more screenshot: the recognised text replaces a blank
// text, or follows the existing one (its trailing blanks cut) on a new line.
std::string appendRecognized(std::string_view existing, std::string_view recognized);

// True when the text is an HTML document or plainly holds HTML markup: it begins
// (after blanks) with "<!doctype html" or "<html", or its first 4000 characters hold
// an opening body, div, p or table tag followed later by a closing tag.
bool looksLikeHtml(std::string_view text);

// The readable text of an HTML page. Scripts, styles, navigation, headers, footers,
// forms and the like are dropped with their content; the content is taken from the
// main elements (else the articles, else role="main", else the body), without the
// parts whose class or id names a menu, sidebar, comments, banner and so on. Blocks
// become lines, table rows lines with tab-separated cells. Never fails and never
// loads anything the page references.
std::string htmlToText(std::string_view html);

}  // namespace vm
