pragma Singleton
import QtQuick
import Velmora.Shell

// Every colour, font and size of the interface. Screens never use literals.
QtObject {
    id: theme

    readonly property bool dark: App.display.dark
    readonly property bool table: App.display.density !== "prep"

    // ---- key colours ----
    readonly property color accent: dark ? "#6FA0FF" : "#1E50C8"
    readonly property color gold: dark ? "#D4B677" : "#C2941F"
    readonly property color danger: dark ? "#E06B5C" : "#A8392C"
    readonly property color page: dark ? "#141A24" : "#F6F7FA"
    readonly property color text: dark ? "#EAF1FB" : "#14192A"

    // ---- derived surfaces ----
    readonly property color backdrop: dark ? "#0C1118" : "#E4E8EF"
    readonly property color raised: dark ? "#1B2330" : "#FFFFFF"
    readonly property color sunken: dark ? "#0F141C" : "#EDF0F5"
    readonly property color hairline: dark ? "#2B3545" : "#D9DEE7"
    readonly property color hairlineStrong: dark ? "#3A475B" : "#C3CAD6"
    readonly property color muted: dark ? "#98A4B7" : "#5A6376"
    readonly property color faint: dark ? "#6B778A" : "#8A92A3"
    readonly property color positive: dark ? "#6CC28E" : "#2F7D4E"
    readonly property color textOnAccent: dark ? "#0E1420" : "#FFFFFF"
    readonly property color shadow: dark ? "transparent" : "#1A14192A"
    readonly property color hover: dark ? "#232D3C" : "#F0F3F8"
    readonly property color pressed: dark ? "#2A3546" : "#E4E9F1"
    readonly property color scrim: dark ? "#B3070A10" : "#5914192A"
    readonly property color accentSoft: Qt.rgba(accent.r, accent.g, accent.b, dark ? 0.18 : 0.10)
    readonly property color goldSoft: Qt.rgba(gold.r, gold.g, gold.b, dark ? 0.18 : 0.14)
    readonly property color dangerSoft: Qt.rgba(danger.r, danger.g, danger.b, dark ? 0.18 : 0.10)
    readonly property color positiveSoft: Qt.rgba(positive.r, positive.g, positive.b, dark ? 0.18 : 0.12)

    // ---- schools ----
    readonly property var schoolLight: ({
        abjuration: "#3E5E7A", conjuration: "#9A5824", divination: "#41728A", enchantment: "#A84E78",
        evocation: "#B5402E", illusion: "#7A569C", necromancy: "#5E6B3A", transmutation: "#2E7261"
    })
    readonly property var schoolDark: ({
        abjuration: "#7FA8CC", conjuration: "#E0A35E", divination: "#84B8CE", enchantment: "#DB84AC",
        evocation: "#EE7E6B", illusion: "#B79AD6", necromancy: "#A7B673", transmutation: "#6FC2AA"
    })
    function school(key) {
        const table = dark ? schoolDark : schoolLight
        return table[key] !== undefined ? table[key] : table.evocation
    }
    function tint(c) {
        const col = Qt.color(c)
        return Qt.rgba(col.r, col.g, col.b, dark ? 0.20 : 0.12)
    }
    // Hero colour keys: sapphire, gold or a school key.
    function heroColor(key) {
        if (key === "sapphire") return accent
        if (key === "gold") return gold
        return school(key)
    }
    // Damage types and conditions of the chips.
    readonly property var chipKeys: ({
        fire: "evocation", cold: "divination", lightning: "accent", acid: "transmutation",
        poison: "necromancy", psychic: "enchantment", necrotic: "necromancy", radiant: "gold",
        force: "illusion", thunder: "abjuration", bludgeoning: "muted", piercing: "muted", slashing: "muted",
        charmed: "enchantment", frightened: "illusion", paralyzed: "abjuration", poisoned: "necromancy"
    })
    function chipColor(key) {
        const k = chipKeys[key]
        if (k === undefined || k === "muted") return muted
        if (k === "accent") return accent
        if (k === "gold") return gold
        return school(k)
    }

    // ---- type ----
    readonly property string display: "Cormorant Garamond"
    // Our copy of Cormorant draws lining figures (assets/fonts/README.md); figures in
    // running numbers and tables use PT Sans.
    readonly property string numbers: "PT Sans"
    readonly property string rule: "Spectral"
    readonly property string ui: "PT Sans"
    readonly property string dice: "JetBrains Mono"
    readonly property string icons: "rpg-awesome"
    readonly property real typeScale: table ? 1.1 : 1.0
    readonly property int fs12: Math.round(12 * typeScale)
    readonly property int fs13: Math.round(13 * typeScale)
    readonly property int fs15: Math.round(15 * typeScale)
    readonly property int fs17: Math.round(17 * typeScale)
    readonly property int fs22: Math.round(22 * typeScale)
    readonly property int fs28: Math.round(28 * typeScale)
    readonly property int fs40: Math.round(40 * typeScale)

    // ---- spacing (4 px grid; prep tightens) ----
    readonly property int unit: 4
    readonly property int padSm: table ? 12 : 8
    readonly property int padMd: table ? 16 : 12
    readonly property int padLg: table ? 20 : 16
    readonly property int gap: table ? 12 : 8
    readonly property int gapSm: table ? 8 : 4
    readonly property int control: table ? 44 : 36
    readonly property int controlSm: table ? 36 : 30
    readonly property int controlLg: table ? 52 : 44
    readonly property int radius: 14
    readonly property int radiusSm: 10
    readonly property int radiusXs: 6
    readonly property int iconSm: 16
    readonly property int iconMd: 20
    readonly property int iconLg: 24

    // ---- layout ----
    readonly property int sidebarWidth: 226
    readonly property int contentMax: 700
    readonly property int topBarHeight: 56

    // ---- motion ----
    readonly property int fast: 120
    readonly property int normal: 180
}
