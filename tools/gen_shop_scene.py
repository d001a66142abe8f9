#!/usr/bin/env python3
"""Writes the shop scene (assets/scenes/Shop.json).

The shop shows the chosen hero (or the previewed pet) in 3D on a podium in the upper half of the
screen. Below it an outer pager of three pages (heroes, pets, pet levels) holds the two inner
card lists, each a pager of its own with the current card scaled up. The skin menu is a panel of
the same scene, opened by the SKINS button. Layout is in canvas units of a 540 x 960 portrait
screen, y up. Run from the repository root; the output is committed.
"""
import os

from gen_hero_prefabs import PART_MATERIALS, PETS, SKINS, hero_model
from json_text import to_text
from gen_race_ui import (BLUE, CARD, GOLD, GREEN, GREY, INK, ORANGE, SHADE, TRACK, WHITE, button,
                         image, label, obj, panel, text)

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

PAGE_W = 540
PAGER_H = 440
CARD_W, CARD_H = 220, 300
CARD_STEP = 250  # centre to centre of two cards in a list
HERO_NAMES = ["RED", "CRIMSON", "CORAL", "FLAME", "ROSE"]
PET_NAMES = ["DOG", "CAT", "CHICK", "BUNNY", "TURTLE"]
PET_LEVELS = [0, 3, 5, 7, 11]
SKIN_MENU = [("CLASSIC", "#e8322b"), ("OCEAN", "#2f6fd6"), ("FOREST", "#3f9e4d"),
             ("SUNNY", "#f2c230"), ("GRAPE", "#8e44ad"), ("NIGHT", "#2b2b36")]
SKIN_PRICES = [100, 200, 300, 400, 500]
FACE = "#ffd2b0"


def rgba(hex_colour, a=1.0):
    h = hex_colour.lstrip("#")
    return [round(int(h[i:i + 2], 16) / 255.0, 3) for i in (0, 2, 4)] + [a]


def call(method, arg=None, target="shop_ui", component="ShopController"):
    c = {"target": {"ref": target, "component": component}, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def fill(oid, name, comps=(), children=(), active=True):
    return obj(oid, name, (0, 0), (0, 0), anchor_max=(1, 1), comps=comps, children=children,
               active=active)


def pager(oid, content_id, width, pages, snap, horizontal=True):
    """A scroll view that snaps to its pages; `pages` are laid out left to right."""
    content = obj(content_id, "Content", (0, 0.5), (width, PAGER_H), (0, 0), pivot=(0, 0.5),
                  children=pages)
    scroll = {"type": "ScrollRect", "fields": {
        "content": {"ref": content_id}, "horizontal": horizontal, "vertical": False,
        "inertia": True, "elasticity": 0.5}}
    return fill(oid, oid, comps=[image([1, 1, 1, 0.0], rounded=False), {"type": "RectMask"},
                                 scroll, {"type": "SnapScrollRect", "fields": snap}],
                children=[content])


def hero_card(k):
    x = PAGE_W / 2 + CARD_STEP * k
    colour = rgba(SKINS[k][1])
    buy = obj("hero_buy_%d" % k, "Buy%d" % k, (0.5, 0), (170, 70), (0, 55), active=False, comps=[
        image(GREEN, radius=35),
        {"type": "Button", "fields": {"on_click": [call("PressBuyPlayerByIndex", k)]}}],
        children=[
            obj("hero_buy_coin_%d" % k, "Coin", (0, 0.5), (40, 40), (32, 0),
                comps=[image(WHITE, sprite="sprites/coin.png", raycast=False)]),
            label("hero_price_%d" % k, str([0, 150, 300, 450, 600][k]), (0.5, 0.5), (110, 56),
                  (18, 0), 34)])
    return obj("hero_card_%d" % k, "HeroCard%d" % k, (0, 0.5), (CARD_W, CARD_H), (x, 0), comps=[
        image(CARD, radius=30),
        {"type": "Button", "fields": {"on_click": [call("PressChoosePlayerByIndex", k)]}}],
        children=[
            label("hero_name_%d" % k, HERO_NAMES[k], (0.5, 1), (200, 44), (0, -34), 32, INK, 0.0),
            obj("hero_body_%d" % k, "Body", (0.5, 0.5), (84, 96), (0, -2),
                comps=[image(colour, radius=30, raycast=False)]),
            obj("hero_head_%d" % k, "Head", (0.5, 0.5), (64, 64), (0, 70),
                comps=[image(rgba(FACE), radius=32, raycast=False)]),
            label("hero_status_%d" % k, "SELECT", (0.5, 0), (200, 56), (0, 55), 30, INK, 0.0),
            buy])


def pet_card(k):
    x = PAGE_W / 2 + CARD_STEP * k
    body = rgba(PART_MATERIALS[PETS[k][1]])
    return obj("pet_card_%d" % k, "PetCard%d" % k, (0, 0.5), (CARD_W, CARD_H), (x, 0), comps=[
        image(CARD, radius=30),
        {"type": "Button", "fields": {"on_click": [call("PressChoosePetByIndex", k)]}}],
        children=[
            label("pet_name_%d" % k, PET_NAMES[k], (0.5, 1), (200, 44), (0, -34), 32, INK, 0.0),
            obj("pet_body_%d" % k, "Body", (0.5, 0.5), (110, 80), (0, 0),
                comps=[image(body, radius=40, raycast=False)]),
            obj("pet_head_%d" % k, "Head", (0.5, 0.5), (60, 56), (48, 34),
                comps=[image(body, radius=28, raycast=False)]),
            label("pet_status_%d" % k, "SELECT", (0.5, 0), (210, 56), (0, 55), 22, INK, 0.0)])


def inner_list(oid, cards, scaled_first=True):
    width = PAGE_W + CARD_STEP * (len(cards) - 1)
    if scaled_first:
        cards[0]["scale"] = [1.2, 1.2, 1]
    snap = {"scaleItem": {"enabled": True, "scaleNormal": 1.0, "scaleTo": 1.2, "time": 0.3}}
    return pager(oid, oid + "_content", width, cards, snap)


def page(oid, k, children):
    return obj(oid, oid, (0, 0.5), (PAGE_W, PAGER_H), (PAGE_W / 2 + PAGE_W * k, 0),
               children=children)


def levels_page():
    rows = []
    for k in range(5):
        s = "LEVEL %d" % max(PET_LEVELS[k], 1)
        rows.append(label("pet_level_row_%d" % k, "%s   %s" % (s, PET_NAMES[k]), (0.5, 1),
                          (380, 50), (0, -110 - 52 * k), 30, INK, 0.0))
    return panel("levels_card", CARD, (0.5, 0.5), (420, 400), (0, 0), radius=36, children=[
        label("levels_title", "PETS JOIN YOU", (0.5, 1), (400, 60), (0, -50), 38, ORANGE, 2.0),
        *rows])


def shop_ui():
    heroes = inner_list("list_heroes", [hero_card(k) for k in range(5)])
    pets = inner_list("list_pets", [pet_card(k) for k in range(5)])
    dots = []
    for k in range(3):
        dots.append(obj("page_dot_%d" % k, "Dot%d" % k, (0.5, 0.5), (26, 26), (-40 + 40 * k, 0),
                        children=[
                            obj("page_dot_ring_%d" % k, "Ring", (0.5, 0.5), (22, 22), (0, 0),
                                comps=[image(TRACK, radius=11, raycast=False)]),
                            obj("page_dot_mark_%d" % k, "Mark", (0.5, 0.5), (22, 22), (0, 0),
                                comps=[image(GOLD, radius=11, raycast=False)], active=k == 0)]))
    full_snap = {
        "indicatorRoot": {"ref": "page_dots", "component": "Transform"},
        "tabName": {"ref": "tab_name"}, "tabNamePrefix": ["HEROES", "PETS", "PET LEVELS"],
        "nextbutton": {"ref": "btn_next_page"}, "preButton": {"ref": "btn_prev_page"},
        "PetShop": {"ref": "pet_shop"}, "PlayerShop": {"ref": "player_shop"}}
    full = pager("pager_full", "pager_full_content", PAGE_W * 3, [
        page("page_heroes", 0, [heroes]), page("page_pets", 1, [pets]),
        page("page_levels", 2, [levels_page()])], full_snap)
    pager_area = obj("pager_area", "PagerArea", (0, 0), (0, PAGER_H), (0, 20),
                     anchor_max=(1, 0), pivot=(0.5, 0), children=[full])
    swipe = fill("swipe", "Swipe", children=[
        label("tab_name", "HEROES", (0.5, 0), (400, 60), (0, 535), 44, WHITE, 3.0),
        obj("page_dots", "PageDots", (0.5, 0), (140, 30), (0, 490), children=dots),
        pager_area,
        button("btn_prev_page", "<", BLUE, (0, 0), (64, 110), (38, 240),
               [call("PreviousPage", target="pager_full", component="SnapScrollRect")],
               font=48, popin=False),
        button("btn_next_page", ">", BLUE, (1, 0), (64, 110), (-38, 240),
               [call("NextPage", target="pager_full", component="SnapScrollRect")],
               font=48, popin=False)])
    coins = panel("shop_coin_corner", SHADE, (1, 1), (170, 64), (-100, -50), radius=32, children=[
        obj("shop_coin_icon", "Coin", (0, 0.5), (44, 44), (34, 0),
            comps=[image(WHITE, sprite="sprites/coin.png", raycast=False)]),
        label("shop_coins", "0", (0.5, 0.5), (110, 56), (22, 0), 36)])
    main = fill("shop_main", "ShopMain", children=[
        label("shop_title", "SHOP", (0.5, 1), (240, 70), (0, -50), 54, WHITE, 3.0),
        button("btn_back", "BACK", ORANGE, (0, 1), (140, 70), (90, -50), [call("PressBack")],
               font=32),
        coins,
        button("btn_skins", "SKINS", BLUE, (0, 1), (140, 64), (90, -130),
               [call("skinmenu", component="UiManager"),
                call("BTN_Skins", component="ManageUi")], font=30),
        button("btn_add_coin", "+20 VIDEO", ORANGE, (1, 1), (190, 64), (-115, -130),
               [call("PressAddCoin_Ads")], font=28),
        swipe])
    return main


def skin_card(k):
    name, colour = SKIN_MENU[k]
    x = -125 + 250 * (k % 2)
    y = 200 - 230 * (k // 2)
    owned = k == 0
    card = obj("skin_card_%d" % k, "SkinCard%d" % k, (0.5, 0.5), (220, 200), (x, y),
               comps=[image(CARD, radius=28)], children=[
        obj("skin_swatch_%d" % k, "Swatch", (0.5, 1), (90, 90), (0, -60),
            comps=[image(rgba(colour), radius=45, raycast=False)]),
        label("skin_name_%d" % k, name, (0.5, 0.5), (200, 36), (0, -20), 26, INK, 0.0),
        button("skin_select_%d" % k, "SELECT", BLUE, (0.5, 0), (170, 56), (0, 40),
               [call("selectSkin", k, target="skins_panel", component="manageskin")],
               active=owned, font=26, popin=False),
        obj("skin_sale_%d" % k, "ForSale", (0.5, 0), (170, 56), (0, 40), active=not owned, comps=[
            image(GREEN, radius=28),
            {"type": "Button", "fields": {"on_click": [
                call("btn_buy", k, target="skins_panel", component="manageskin")]}}],
            children=[label("skin_price_%d" % k, "0", (0.5, 0.5), (120, 50), (16, 0), 30),
                      obj("skin_coin_%d" % k, "Coin", (0, 0.5), (36, 36), (28, 0),
                          comps=[image(WHITE, sprite="sprites/coin.png", raycast=False)])])])
    glow = obj("skin_glow_%d" % k, "Chosen%d" % k, (0.5, 0.5), (244, 224), (x, y),
               comps=[image(GOLD, radius=36, raycast=False)], active=False)
    return glow, card


def skins_panel():
    parts = []
    for k in range(6):
        parts.extend(skin_card(k))
    coins = panel("skin_coin_corner", SHADE, (1, 1), (170, 64), (-100, -50), radius=32, children=[
        obj("skin_coin_icon", "Coin", (0, 0.5), (44, 44), (34, 0),
            comps=[image(WHITE, sprite="sprites/coin.png", raycast=False)]),
        label("skin_coins", "0", (0.5, 0.5), (110, 56), (22, 0), 36)])
    menu = {"type": "manageskin", "fields": {
        "players": [{"ref": "skin_card_%d" % k} for k in range(6)],
        "activebackground": [{"ref": "skin_glow_%d" % k} for k in range(6)],
        "coincorner": {"ref": "skin_coins"}, "price": SKIN_PRICES}}
    return fill("skins_panel", "SkinsPanel", active=False,
                comps=[image([0.2, 0.45, 0.9, 1], rounded=False), menu], children=[
        label("skins_title", "SKINS", (0.5, 1), (200, 70), (0, -50), 46, WHITE, 3.0),
        coins,
        button("btn_skins_back", "BACK", ORANGE, (0, 1), (140, 70), (90, -50),
               [call("getback", target="skins_panel", component="manageskin")], font=32),
        obj("skin_grid", "Grid", (0.5, 0.5), (500, 700), (0, -40), children=parts)])


def controller():
    return {"type": "ShopController", "fields": {
        "listPets": [{"ref": "pet_preview_%d" % k} for k in range(5)],
        "colorSelected": GOLD, "colorSelect": WHITE, "colorNormal": GREY,
        "listTextSelectedPets": [{"ref": "pet_status_%d" % k} for k in range(5)],
        "listImageFramePets": [{"ref": "pet_card_%d" % k} for k in range(5)],
        "listTextSelectedPlayers": [{"ref": "hero_status_%d" % k} for k in range(5)],
        "listImageFramePlayers": [{"ref": "hero_card_%d" % k} for k in range(5)],
        "listButtonBuyPlayers": [{"ref": "hero_buy_%d" % k} for k in range(5)],
        "listTxtPricePlayers": [{"ref": "hero_price_%d" % k} for k in range(5)],
        "skinnedPlayer": {"ref": "body", "component": "SkinnedMeshRenderer"},
        "listMaterialPlayers": ["prefabs/hero/materials/%s.json" % s[0] for s in SKINS],
        "Coin_Txt": {"ref": "shop_coins"}}}


def scene():
    canvas = {"id": "shop_ui", "name": "ShopUi", "components": [
        {"type": "Canvas", "fields": {"sort_order": 10}}, controller(),
        {"type": "UiManager", "fields": {"ingamepanel": {"ref": "shop_main"},
                                         "playerSelectionPanel": {"ref": "skins_panel"}}},
        {"type": "ManageUi", "fields": {"skins_panel": {"ref": "skins_panel"},
                                        "swipe": {"ref": "swipe"}}},
        {"type": "TouchController", "fields": {
            "ScrollRectFull": {"ref": "pager_full", "component": "ScrollRect"},
            "ScrollRectPet": {"ref": "list_pets", "component": "ScrollRect"},
            "ScrollRectHero": {"ref": "list_heroes", "component": "ScrollRect"}}}],
        "children": [shop_ui(), skins_panel()]}
    # The inner lists take drags only after an up or down swipe (TouchController).
    for oid in ("list_heroes", "list_pets"):
        for comp in find(canvas, oid)["components"]:
            if comp["type"] == "ScrollRect":
                comp["enabled"] = False
    pets = [{"id": "pet_preview_%d" % k, "prefab": "prefabs/hero/pets/Pet%d.json" % k,
             "position": [0, 0, 0], "rotation": [0, 30, 0], "scale": [1.7, 1.7, 1.7],
             "active": k == 0} for k in range(5)]
    model = hero_model()
    return {"objects": [
        {"id": "game_manager", "name": "GameManager", "components": [{"type": "GameManager"}]},
        {"id": "sound_manager", "prefab": "prefabs/audio/SoundManager.json"},
        {"id": "sun", "name": "Directional Light", "position": [0, 10, 6], "rotation": [40, 200, 0],
         "components": [{"type": "Light", "fields": {"intensity": 1.1, "shadows": True}}]},
        {"id": "main_camera", "name": "Main Camera", "tag": "MainCamera",
         "position": [0, 1.3, 9.4], "rotation": [12, 180, 0],
         "components": [{"type": "Camera", "fields": {"field_of_view": 40.0, "near_clip": 0.3,
                                                      "far_clip": 100.0}}]},
        {"id": "podium", "name": "Podium", "position": [0, -0.15, 0], "scale": [1.8, 0.3, 1.8],
         "components": [{"type": "MeshRenderer", "fields": {
             "mesh": "meshes/cylinder.json", "materials": ["materials/gold.json"]}}]},
        {"id": "player_shop", "name": "PlayerShop", "position": [0, 1, 0], "rotation": [0, 20, 0],
         "children": [model]},
        {"id": "pet_shop", "name": "PetShop", "position": [0, 0, 0], "active": False,
         "children": pets},
        canvas]}


def find(node, oid):
    if node.get("id") == oid:
        return node
    for c in node.get("children", []):
        f = find(c, oid)
        if f:
            return f
    return None


def main():
    path = os.path.join(ROOT, "scenes", "Shop.json")
    with open(path, "w") as f:
        f.write(to_text(scene()) + "\n")


if __name__ == "__main__":
    main()
