#pragma once
// A rule text cut into what the screens show: plain stretches, links to Library
// entries and, under a roll label, dice expressions that roll when pressed.
#include "engine/links.h"

#include <string>
#include <string_view>
#include <vector>

namespace vm {

struct RefPiece {
    enum class Kind { Text, Ref, Dice };
    Kind kind = Kind::Text;
    std::string str;                          // as written in the text
    TemplateKind refKind = TemplateKind::Spell;  // Ref only
    std::string id;                           // Ref only
    std::string expression;                   // Dice only: without spaces ("1к8−1")
    std::string formula;                      // Dice only: what is rolled ("1к8-1")

    bool operator==(const RefPiece&) const = default;
};

// The text split against the link index (no links without one; `excludeId` never
// links); with `withDice` every plain stretch is scanned for "2к6 + 3"-like dice.
std::vector<RefPiece> referencePieces(std::string_view text, const LinkIndex* index, std::string_view excludeId,
                                      bool withDice);

// The dice expressions of a plain text, as Dice pieces between Text pieces.
std::vector<RefPiece> dicePieces(std::string_view text);

}  // namespace vm
