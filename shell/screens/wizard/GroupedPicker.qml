import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// A picker of races, classes or backgrounds: the search above twelve entries,
// favourites first, then the records grouped by source, each group folding under
// its heading. Entries are pills, tiles with an icon ("grid") or rows ("list",
// where the chosen row unfolds `detail`). `groups` is the view-model's map.
ColumnLayout {
    id: picker
    property var groups: ({})
    property string layout: "pills"
    property string accessibleName: ""
    property Component detail: null
    property var folded: ({})
    signal chosen(string id)
    signal favoriteToggled(string id)
    signal queried(string text)
    spacing: Theme.gap

    KTextField {
        visible: picker.groups.searchable === true
        Layout.fillWidth: true
        placeholder: "Поиск по названию…"
        leadingIcon: "ra-magnifying-glass"
        accessibleName: "Поиск: " + picker.accessibleName
        text: picker.groups.query !== undefined ? picker.groups.query : ""
        onTextChanged: picker.queried(text)
    }
    Text {
        visible: picker.groups.nothing === true
        Layout.fillWidth: true
        text: "Ничего не найдено."
        textFormat: Text.PlainText
        font.family: Theme.ui
        font.pixelSize: Theme.fs13
        color: Theme.muted
    }

    component Star: T.AbstractButton {
        id: star
        property bool marked: false
        property string entryName: ""
        implicitWidth: 28
        implicitHeight: 28
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: marked ? "Убрать «" + entryName + "» из избранного" : "Добавить «" + entryName + "» в избранное"
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        background: Rectangle {
            radius: 14
            color: star.hovered ? Theme.hover : "transparent"
            border.width: star.visualFocus ? 2 : 0
            border.color: Theme.accent
        }
        contentItem: Text {
            text: star.marked ? "★" : "☆"
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Theme.fs17
            color: star.marked ? Theme.gold : Theme.faint
        }
        Tip { visible: star.hovered; text: star.Accessible.name }
    }

    // The sections take the picker's width, not the Column's: grid tiles are as wide
    // as their flow, so a Column sized by its sections would stay 0 × 0 and the
    // layout would never widen it.
    Column {
        Layout.fillWidth: true
        spacing: Theme.gap
        visible: sectionRepeater.count > 0
        Repeater {
            id: sectionRepeater
            model: picker.groups.sections !== undefined ? picker.groups.sections : []
            ColumnLayout {
                id: section
                required property var modelData
                readonly property bool open: picker.folded[modelData.key] !== true
                width: picker.width
                spacing: 6

                T.AbstractButton {
                    id: head
                    visible: section.modelData.headed
                    Layout.fillWidth: true
                    implicitHeight: Theme.controlSm
                    hoverEnabled: true
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: section.modelData.label
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    onClicked: {
                        const f = Object.assign({}, picker.folded)
                        f[section.modelData.key] = section.open
                        picker.folded = f
                    }
                    background: Rectangle {
                        radius: Theme.radiusXs
                        color: head.hovered ? Theme.hover : "transparent"
                        border.width: head.visualFocus ? 2 : 0
                        border.color: Theme.accent
                    }
                    contentItem: RowLayout {
                        spacing: 6
                        Text {
                            text: section.open ? "▾" : "›"
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.fs15
                            color: Theme.muted
                        }
                        Text {
                            visible: section.modelData.key === "fav"
                            text: "★"
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.fs15
                            color: Theme.gold
                        }
                        Text {
                            Layout.fillWidth: true
                            text: section.modelData.label + " · " + section.modelData.count
                            textFormat: Text.PlainText
                            font.family: Theme.ui
                            font.pixelSize: Theme.fs12
                            font.weight: Font.DemiBold
                            font.capitalization: Font.AllUppercase
                            font.letterSpacing: 0.6
                            color: Theme.muted
                        }
                    }
                }

                // Pills and tiles flow; rows stack.
                Flow {
                    id: flow
                    visible: section.open && picker.layout !== "list"
                    Layout.fillWidth: true
                    spacing: 8
                    // Grid tiles share the row: as many columns of at least 132 px as fit.
                    readonly property int columns: Math.max(2, Math.floor((width + spacing) / (132 + spacing)))
                    readonly property real tileWidth: Math.floor((width - spacing * (columns - 1)) / columns)
                    Repeater {
                        model: picker.layout !== "list" ? section.modelData.entries : []
                        Rectangle {
                            id: tile
                            required property var modelData
                            readonly property bool grid: picker.layout === "grid"
                            width: grid ? flow.tileWidth : pill.implicitWidth + starButton.implicitWidth + 8
                            height: grid ? 92 : 34
                            radius: grid ? Theme.radiusSm : height / 2
                            color: modelData.selected ? Theme.accentSoft : Theme.sunken
                            border.width: modelData.selected ? 2 : 1
                            border.color: modelData.selected ? Theme.accent : Theme.hairline
                            T.AbstractButton {
                                id: pill
                                anchors.fill: parent
                                implicitWidth: pillText.implicitWidth + 24
                                hoverEnabled: true
                                focusPolicy: Qt.StrongFocus
                                Accessible.role: Accessible.RadioButton
                                Accessible.checkable: true
                                Accessible.checked: tile.modelData.selected
                                Accessible.name: tile.modelData.name
                                Keys.onReturnPressed: clicked()
                                Keys.onEnterPressed: clicked()
                                onClicked: picker.chosen(tile.modelData.id)
                                background: Rectangle {
                                    radius: tile.radius
                                    color: pill.hovered && !tile.modelData.selected ? Theme.hover : "transparent"
                                    border.width: pill.visualFocus ? 2 : 0
                                    border.color: Theme.text
                                }
                                contentItem: Item {}
                            }
                            Icon {
                                visible: tile.grid
                                anchors.horizontalCenter: parent.horizontalCenter
                                y: 14
                                name: tile.modelData.icon !== undefined && tile.modelData.icon !== "" ? tile.modelData.icon : "ra-player"
                                size: Theme.iconLg
                                color: tile.modelData.selected ? Theme.accent : Theme.text
                            }
                            Text {
                                id: pillText
                                x: tile.grid ? 8 : 12
                                width: tile.grid ? parent.width - 16 : implicitWidth
                                y: tile.grid ? parent.height - height - 12 : (parent.height - height) / 2
                                text: tile.modelData.name
                                textFormat: Text.PlainText
                                horizontalAlignment: tile.grid ? Text.AlignHCenter : Text.AlignLeft
                                elide: Text.ElideRight
                                font.family: Theme.ui
                                font.pixelSize: Theme.fs13
                                font.bold: tile.modelData.selected
                                color: Theme.text
                            }
                            Star {
                                id: starButton
                                anchors.right: parent.right
                                anchors.rightMargin: tile.grid ? 4 : 3
                                y: tile.grid ? 4 : 3
                                marked: tile.modelData.favorite
                                entryName: tile.modelData.name
                                onClicked: picker.favoriteToggled(tile.modelData.id)
                            }
                        }
                    }
                }

                Column {
                    Layout.fillWidth: true
                    spacing: 6
                    visible: rowRepeater.count > 0
                    Repeater {
                        id: rowRepeater
                        model: section.open && picker.layout === "list" ? section.modelData.entries : []
                        Rectangle {
                            id: row
                            required property var modelData
                            width: section.width
                            implicitHeight: rowBody.implicitHeight + 16
                            radius: Theme.radiusSm
                            color: modelData.selected ? Theme.accentSoft : Theme.sunken
                            border.width: modelData.selected ? 2 : 1
                            border.color: modelData.selected ? Theme.accent : Theme.hairline
                            ColumnLayout {
                                id: rowBody
                                x: 10
                                y: 8
                                width: parent.width - 20
                                spacing: 6
                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: 6
                                    T.AbstractButton {
                                        id: rowButton
                                        Layout.fillWidth: true
                                        implicitHeight: rowText.implicitHeight + 6
                                        hoverEnabled: true
                                        focusPolicy: Qt.StrongFocus
                                        Accessible.role: Accessible.RadioButton
                                        Accessible.checkable: true
                                        Accessible.checked: row.modelData.selected
                                        Accessible.name: row.modelData.name
                                        Keys.onReturnPressed: clicked()
                                        Keys.onEnterPressed: clicked()
                                        Keys.onSpacePressed: clicked()
                                        onClicked: picker.chosen(row.modelData.id)
                                        background: Rectangle {
                                            radius: Theme.radiusXs
                                            color: rowButton.hovered && !row.modelData.selected ? Theme.hover : "transparent"
                                            border.width: rowButton.visualFocus ? 2 : 0
                                            border.color: Theme.text
                                        }
                                        contentItem: ColumnLayout {
                                            id: rowText
                                            spacing: 2
                                            Text {
                                                Layout.fillWidth: true
                                                text: row.modelData.name
                                                textFormat: Text.PlainText
                                                wrapMode: Text.WordWrap
                                                font.family: Theme.ui
                                                font.pixelSize: Theme.fs15
                                                font.weight: Font.DemiBold
                                                color: Theme.text
                                            }
                                            Text {
                                                visible: text !== ""
                                                Layout.fillWidth: true
                                                text: row.modelData.detail !== undefined ? row.modelData.detail : ""
                                                textFormat: Text.PlainText
                                                wrapMode: Text.WordWrap
                                                font.family: Theme.ui
                                                font.pixelSize: Theme.fs13
                                                color: Theme.muted
                                            }
                                        }
                                    }
                                    Star {
                                        Layout.alignment: Qt.AlignTop
                                        marked: row.modelData.favorite
                                        entryName: row.modelData.name
                                        onClicked: picker.favoriteToggled(row.modelData.id)
                                    }
                                }
                                Loader {
                                    active: row.modelData.selected && picker.detail !== null
                                    visible: active
                                    Layout.fillWidth: true
                                    sourceComponent: picker.detail
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
