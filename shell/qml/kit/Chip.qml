import QtQuick
import Velmora.Shell

// A damage type or condition in a coloured capsule. Psychic damage flickers a few
// letters; the poisoned and charmed conditions ripple in a wave.
Rectangle {
    id: chip
    property string text: ""
    property string level: ""   // "resistance" | "immunity" | ""
    property bool typed: false
    readonly property var style: Kit.chip(text, typed)
    readonly property color tone: style.colorKey !== "" ? Theme.chipColor(style.colorKey) : Theme.muted
    readonly property bool animated: style.animation !== ""

    implicitHeight: 26
    implicitWidth: letters.implicitWidth + (levelMark.visible ? levelMark.implicitWidth + 6 : 0) + 20
    radius: height / 2
    color: Theme.tint(tone)
    border.width: level === "immunity" ? 1.5 : 1
    border.color: level === "" ? Qt.rgba(tone.r, tone.g, tone.b, 0.45) : tone
    Accessible.role: Accessible.StaticText
    Accessible.name: style.text

    Row {
        anchors.centerIn: parent
        spacing: 6
        Row {
            id: letters
            anchors.verticalCenter: parent.verticalCenter
            Repeater {
                model: chip.animated ? chip.style.text.length : 0
                Text {
                    textFormat: Text.PlainText
                    id: letter
                    required property int index
                    readonly property bool flickers: chip.style.animation === "flicker" && chip.style.flicker.indexOf(index) >= 0
                    text: chip.style.text.charAt(index)
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs13
                    font.bold: true
                    color: chip.tone
                    SequentialAnimation on y {
                        running: chip.style.animation === "wave" && chip.visible
                        loops: Animation.Infinite
                        PauseAnimation { duration: letter.index * 70 }
                        NumberAnimation { from: 0; to: -2; duration: 320; easing.type: Easing.InOutSine }
                        NumberAnimation { from: -2; to: 0; duration: 320; easing.type: Easing.InOutSine }
                        PauseAnimation { duration: Math.max(0, (chip.style.text.length - letter.index) * 70) }
                    }
                    SequentialAnimation on opacity {
                        running: letter.flickers && chip.visible
                        loops: Animation.Infinite
                        PauseAnimation { duration: 900 + letter.index * 130 }
                        NumberAnimation { from: 1; to: 0.25; duration: 90 }
                        NumberAnimation { from: 0.25; to: 1; duration: 140 }
                        NumberAnimation { from: 1; to: 0.5; duration: 60 }
                        NumberAnimation { from: 0.5; to: 1; duration: 120 }
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                visible: !chip.animated
                text: chip.style.text
                font.family: Theme.ui
                font.pixelSize: Theme.fs13
                font.bold: true
                color: chip.tone
            }
        }
        Text {
            textFormat: Text.PlainText
            id: levelMark
            visible: chip.level !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: chip.level === "immunity" ? "иммунитет" : "сопротивление"
            font.family: Theme.ui
            font.pixelSize: Theme.fs12
            color: Theme.muted
        }
    }
}
