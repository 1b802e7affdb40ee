import QtQuick
import Velmora.Shell

// Spell status: "Изучено", "В книге", "Доступно", "Закрыто" (with "· с {n} ур." when locked
// with an unlock level) or a given label.
Tag {
    property string status: "open"
    property int unlockLevel: 0
    property string label: ""
    text: Kit.statusLabel(status, unlockLevel, label)
    tone: status === "known" ? "solid" : "outline"
    tagColor: status === "known" || status === "book" ? Theme.positive : status === "locked" ? Theme.faint : Theme.accent
}
