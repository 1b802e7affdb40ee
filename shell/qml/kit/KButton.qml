import QtQuick
import QtQuick.Templates as T
import Velmora.Shell

// Push button: variants primary, secondary, ghost, danger; sizes sm, md, lg;
// leading and trailing icons; icon-only buttons keep `text` as their label.
T.Button {
    id: control
    property string variant: "secondary"
    property string size: "md"
    property bool fullWidth: false
    property string iconName: ""
    property string trailingIcon: ""
    property bool iconOnly: false
    property color tone: variant === "danger" ? Theme.danger : Theme.accent

    readonly property color fg: variant === "primary" ? Theme.textOnAccent
                              : variant === "danger" ? Theme.danger
                              : variant === "ghost" ? Theme.accent : Theme.text

    implicitHeight: size === "sm" ? Theme.controlSm : size === "lg" ? Theme.controlLg : Theme.control
    implicitWidth: iconOnly ? implicitHeight
                            : Math.max(implicitHeight, inner.implicitWidth + leftPadding + rightPadding)
    leftPadding: iconOnly ? 0 : (size === "sm" ? 10 : 16)
    rightPadding: leftPadding
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    // Enter as well as Space, as on every control of the program.
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()
    opacity: enabled ? 1 : 0.45
    Accessible.name: text
    Accessible.role: Accessible.Button

    contentItem: Item {
        id: inner
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            Icon {
                name: control.iconName
                size: control.size === "sm" ? Theme.iconSm : Theme.iconMd
                color: control.variant === "ghost" ? Theme.muted : control.fg
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                textFormat: Text.PlainText
                visible: !control.iconOnly && control.text !== ""
                text: control.text
                font.family: Theme.ui
                font.pixelSize: control.size === "sm" ? Theme.fs13 : Theme.fs15
                font.bold: control.variant === "primary" || control.variant === "danger"
                color: control.fg
                anchors.verticalCenter: parent.verticalCenter
            }
            Icon {
                name: control.trailingIcon
                size: Theme.iconSm
                color: control.variant === "ghost" ? Theme.muted : control.fg
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    background: Rectangle {
        radius: Theme.radiusSm
        color: {
            if (control.variant === "primary")
                return control.down ? Qt.darker(control.tone, 1.15) : control.hovered ? Qt.lighter(control.tone, 1.08) : control.tone
            if (control.variant === "danger")
                return control.down ? Theme.pressed : control.hovered ? Theme.dangerSoft : "transparent"
            if (control.variant === "ghost")
                return control.down ? Theme.pressed : control.hovered ? Theme.hover : "transparent"
            return control.down ? Theme.pressed : control.hovered ? Theme.hover : Theme.raised
        }
        // A ghost button with words keeps a faint outline, so it reads as a button
        // and not as a line of text; an icon alone stays bare.
        border.width: control.visualFocus ? 2
                    : control.variant === "secondary" || control.variant === "danger" ? 1
                    : control.variant === "ghost" && !control.iconOnly && control.text !== "" ? 1 : 0
        border.color: control.visualFocus ? Theme.accent
                    : control.variant === "danger" ? Qt.rgba(Theme.danger.r, Theme.danger.g, Theme.danger.b, 0.5)
                    : control.variant === "ghost" ? Theme.hairline
                    : Theme.hairlineStrong
        Behavior on color { ColorAnimation { duration: Theme.fast } }
    }
}
