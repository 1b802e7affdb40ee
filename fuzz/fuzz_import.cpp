// Fuzzes every reader of pasted text, the paste splitter and the background
// tidy-up. Bytes 0xF5..0xFF (never valid in UTF-8) stand for Russian rule words,
// so the search reaches the patterns without a dictionary. Besides crashes and
// sanitizer reports, it aborts when an invariant breaks.
#include "core/templates.h"
#include "engine/import/helpers.h"
#include "engine/import/readers.h"
#include "engine/text/utf8.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

constexpr std::array<const char*, 48> kWords = {
    "\nВремя накладывания: ", "\nДлительность: Концентрация", " 3 круг", " заговор ", " 2к6 урона ",
    " спасбросок Ловкости", " не требует концентрации", "\nКлассы: маг, жрец", " [Fireball] PHB ",
    "\nКласс Доспеха 15", "\nХиты 22 (4к8 + 4)", "\nОпасность 1/2", " СИЛ 12 ЛОВ 14",
    "\nТребование: ", " Увеличьте значение Силы или Ловкости на 1", " максимум хитов увеличивается на удвоенный",
    " У вас есть преимущество на спасброски ", " 2 единицы ", " два заговора и одно заклинание 1-го уровня",
    " Пакт Клинка ", " 5-й уровень", "\nОсобенности расы\n", "\nУвеличение характеристик. ",
    " Телосложения увеличивается на 2", "\nРазмер. Ваш размер — Средний", " скорость 30 футов",
    "\nЯзыки: Общий", " одну из характеристик на 2", "\nТёмное зрение. ", "\nКость хитов: 1к10",
    "\nСпасброски: Сила, Мудрость", "\nНавыки: Выберите два навыка из следующих: Атлетика, Анализ",
    "\n3\t+2\tПуть, Увеличение характеристик\n", "\nПуть берсерка\n3-й уровень, умение Путь берсерка\n",
    "\nИспользование заклинаний", " используете свою Харизму", " подготавливаете", " 3 раза после короткого отдыха",
    "\nВладение навыками: ", "\nОсобенность: ", "\nк6 Черта характера\n1 Я", "\n2 Я\n3 Я\n",
    "\nЯчейка\tЗначение длинное тут\n", "\nПЕРСОНАЛИЗАЦИЯ\n", "\n— Автор\n", "Святыни:\nБелый\nКамень\n",
    "\nМастер может разрешить бонусную черту", "\n---\n"};

std::string expand(std::string_view raw) {
    std::string out;
    for (unsigned char ch : raw) {
        if (ch >= 0xF5) {
            // Five words per marker byte value, picked by the previous byte.
            std::size_t slot = (ch - 0xF5u) * 5 + (out.empty() ? 0 : static_cast<unsigned char>(out.back()) % 5);
            out += kWords[slot % kWords.size()];
        } else {
            out.push_back(static_cast<char>(ch));
        }
    }
    return out;
}

void checkDraft(const vm::Json& d) {
    check(d.is_object());
    std::string dumped = d.dump();  // throws (and so aborts) on invalid UTF-8
    check(vm::text::isValidUtf8(dumped));
    if (d.contains("source")) check(d["source"] == "импорт");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = expand(std::string_view(reinterpret_cast<const char*>(data), size));
    bool blank = vm::textLines(text).empty();

    for (auto reader : {vm::readSpellText, vm::readItemText, vm::readCreatureText, vm::readFeatText,
                        vm::readInvocationText, vm::readConditionText, vm::readRaceText, vm::readClassText}) {
        vm::Json d = reader(text);
        checkDraft(d);
        if (blank) check(d.empty());
    }

    vm::Json bg = vm::readBackgroundText(text);
    checkDraft(bg);
    if (!bg.empty()) {
        bg["id"] = "fuzz";
        vm::Template t = vm::parseTemplate(vm::TemplateKind::Background, bg);
        auto tidy = vm::normalizeBackground(t);
        // Tidying twice changes nothing more.
        if (tidy) check(!vm::normalizeBackground(*tidy));
    }

    for (const auto& entry : vm::splitImportText(text)) {
        check(!entry.empty());
        check(vm::text::trim(entry).size() == entry.size());
    }
    std::string trimmed = vm::trimImportPreamble(text);
    check(vm::text::isValidUtf8(trimmed));

    // Sentence case alone may take two rounds ("iJd" -> "IJd" -> "Ijd"), so only
    // its output's validity is checked here.
    check(vm::text::isValidUtf8(vm::sentenceCase(text)));
    (void)vm::cleanEntryName(text);
    (void)vm::skillChoiceFromText(text);
    return 0;
}
