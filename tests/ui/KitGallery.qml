import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// Every widget of the UI kit in its states, for the smoke test and its screenshots.
Rectangle {
    id: gallery
    color: Theme.page
    property alias flick: flick

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 40
        clip: true
        T.ScrollBar.vertical: ScrollBarK {}

        ColumnLayout {
            id: column
            width: Math.min(Theme.contentMax, gallery.width - 32)
            x: Math.round((gallery.width - width) / 2)
            y: 20
            spacing: Theme.gap

            Card {
                Layout.fillWidth: true
                title: "Кнопки"
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    KButton { variant: "primary"; text: "Создать героя"; iconName: "ra-plus-circle" }
                    KButton { text: "Импорт пака"; iconName: "ra-book" }
                    KButton { variant: "ghost"; text: "Отмена" }
                    KButton { variant: "danger"; text: "Удалить"; iconName: "ra-x-mark" }
                    KButton { size: "sm"; text: "Малая" }
                    KButton { size: "lg"; variant: "primary"; text: "Большая"; trailingIcon: "ra-forward" }
                    KButton { iconOnly: true; iconName: "ra-cog"; text: "настройки" }
                    KButton { text: "Недоступно"; enabled: false }
                }
            }

            Card {
                Layout.fillWidth: true
                title: "Поля и переключатели"
                accent: "wine"
                KTextField { Layout.fillWidth: true; label: "Имя"; placeholder: "Например, Корвус Вейл"; hint: "Как вас будут звать за столом" }
                KTextField { Layout.fillWidth: true; label: "Урон"; numeric: true; text: "7"; error: "Введите число от 0 до 999"; leadingIcon: "ra-health"; trailing: "хитов" }
                Segmented {
                    Layout.fillWidth: true
                    fullWidth: true
                    accessibleName: "Плотность листа"
                    options: [{ value: "table", label: "Стол" }, { value: "prep", label: "Подготовка" }, { value: "x", label: "Закрыто", disabled: true }]
                    current: "table"
                }
                ToggleSwitch { label: "Вдохновение"; checked: true }
                ToggleSwitch { label: "Концентрация" }
            }

            Card {
                Layout.fillWidth: true
                title: "Значки и метки"
                accent: "gold"
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    SchoolBadge { school: "evocation"; form: "coin" }
                    SchoolBadge { school: "abjuration" }
                    SchoolBadge { school: "necromancy"; form: "inline" }
                    SchoolBadge { school: "нет такой" }
                    StatusBadge { status: "known" }
                    StatusBadge { status: "open" }
                    StatusBadge { status: "locked"; unlockLevel: 5 }
                    Tag { text: "нейтральная" }
                    Tag { text: "SRD"; tone: "outline"; tagColor: Theme.faint }
                    Tag { text: "хоумбрю"; tone: "outline"; tagColor: Theme.gold; dot: true }
                    Tag { text: "сплошная"; tone: "solid"; tagColor: Theme.accent; size: "md" }
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Chip { text: "психический"; typed: true }
                    Chip { text: "огонь"; typed: true; level: "resistance" }
                    Chip { text: "яд"; typed: true; level: "immunity" }
                    Chip { text: "отравлен" }
                    Chip { text: "очарован" }
                    Chip { text: "напуган" }
                    Chip { text: "ослеплён" }
                }
            }

            Card {
                Layout.fillWidth: true
                title: "Числа"
                RowLayout {
                    spacing: 12
                    ValuePill { objectName: "pillWithSources"; value: 6; prefix: "+"; label: "Атлетика"; sources: [{ label: "СИЛ", value: 2 }, { label: "БМ", value: 3 }] }
                    ValuePill { value: 16; size: "lg"; label: "КД"; totalLabel: "КД"; sources: [{ label: "база", value: 10 }, { label: "доспех", value: "кожаный" }] }
                    ValuePill { value: 30; size: "sm" }
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    AbilityTile { ability: "str"; score: 16; proficientSave: true }
                    AbilityTile { ability: "dex"; score: 13 }
                    AbilityTile { ability: "con"; score: 14 }
                    AbilityTile { ability: "int"; score: 8 }
                    AbilityTile { ability: "wis"; score: 12 }
                    AbilityTile { ability: "cha"; score: 10 }
                }
                SkillRow { Layout.fillWidth: true; name: "Атлетика"; abilityLabel: "СИЛ"; modifier: 5; proficiency: "prof"; actionable: true }
                SkillRow { Layout.fillWidth: true; name: "Скрытность"; abilityLabel: "ЛОВ"; modifier: 7; proficiency: "exp"; actionable: true }
                SkillRow { Layout.fillWidth: true; name: "Магия"; abilityLabel: "ИНТ"; modifier: -1 }
            }

            Card {
                Layout.fillWidth: true
                title: "Ресурсы"
                variant: "inset"
                ResourceTracker { objectName: "tracker"; Layout.fillWidth: true; label: "Ячейки 1 круга"; sublabel: "длительный отдых"; total: 4; used: 1; onChanged: u => used = u }
                ResourceTracker { Layout.fillWidth: true; label: "Заряды"; variant: "charge"; total: 3; used: 2; onChanged: u => used = u }
                ResourceTracker { Layout.fillWidth: true; label: "Наложение рук"; sublabel: "пул"; variant: "pool"; total: 25; used: 7; onChanged: u => used = u }
            }

            SpellCard {
                Layout.fillWidth: true
                name: "Огненный шар"
                level: 3
                school: "evocation"
                status: "known"
                actionType: "action"
                stats: [{ label: "Урон", value: "8d6", sources: [] }, { label: "СЛ", value: 15, sources: [{ label: "база", value: 8 }, { label: "ИНТ", value: 4 }, { label: "БМ", value: 3 }] }]
                canRoll: true
                canOpen: true
                details: ({ time: "1 действие", range: "150 фт", components: "В, С, М", duration: "Мгновенная" })
                tags: [{ text: "урон" }, { text: "огонь", color: Theme.school("evocation") }]
                spellText: "Яркая вспышка срывается с вашего пальца к выбранной точке и расцветает рёвом пламени."
            }
            SpellCard {
                Layout.fillWidth: true
                name: "Обнаружение магии"
                level: 1
                school: "divination"
                status: "locked"
                unlockLevel: 3
                concentration: true
                ritual: true
                source: "хоумбрю"
                compact: true
                spellText: "Вы чувствуете присутствие магии в пределах 30 футов. Если вы ощущаете магию таким образом, вы можете действием увидеть слабую ауру."
            }

            Card {
                Layout.fillWidth: true
                variant: "pop"
                padding: "none"
                BottomNav {
                    Layout.fillWidth: true
                    items: Screens.tabs.map((t, i) => Object.assign({ badge: i === 4 ? 2 : "" }, t))
                    current: "combat"
                }
            }
            Card {
                Layout.fillWidth: true
                variant: "flat"
                Attribution { Layout.fillWidth: true; full: true }
            }
        }
    }
}
