#!/usr/bin/env python3
"""Writes level 4's scene data: scenes/Face4_Treatment.json, scenes/prefabs/level04/Target.json and
the clips in assets/Resources/Anim/Level04/.

    python3 levels/level04/layout.py [REPO]

The geometry lives here once (zoom views, target offsets, tool rests) because many numbers depend
on each other: a target's world position after the eye zoom, the clip keys that carry a tool onto
it, the syringe's pixel frame. Change the layout here and run it again rather than editing the
files it writes.
"""
import json
import math
import os
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
CTRL = "#/Controller:Face4_Treatment"
FACE_Y = 7.0  # the face origin inside the character: the finale's table values then frame her, the robe ending at the frame
K = 0.9        # tools at 90 % of their drawn size


def r(v, n=4):
    if isinstance(v, (list, tuple)):
        return [r(x, n) for x in v]
    x = round(float(v), n)
    return int(x) if x == int(x) and abs(x) < 1e9 else x


def add(a, b):
    return (a[0] + b[0], a[1] + b[1])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def mul(a, s):
    return (a[0] * s, a[1] * s)


def rot(v, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (v[0] * c - v[1] * s, v[0] * s + v[1] * c)


# ---- views: character world position for a zoom and the face point to centre

class View:
    def __init__(self, scale, pos):
        self.scale = scale
        self.pos = pos

    def world(self, face_offset):
        """World position of a point given in face units (face origin, y up)."""
        return add(self.pos, mul((face_offset[0], face_offset[1] + FACE_Y), self.scale))


def view_centering(scale, face_point, world_point):
    return View(scale, sub(world_point, mul((face_point[0], face_point[1] + FACE_Y), scale)))


V_START = view_centering(1.0, (0, 0), (0, 1.8))
V_EYE = view_centering(1.6, (0.7, -0.1), (0, 1.6))
V_SPA = view_centering(1.3, (0, -0.3), (0, 1.6))
V_EYES = view_centering(1.75, (0, 0), (0, 2.2))
V_MOUTH = view_centering(2.0, (0, -2.08), (0, 0.6))
V_BLUSH = view_centering(1.45, (0, -0.6), (0, 1.2))

# Target offsets on the face (face units, y up), from the art.
T = {
    "Injury": (1.05, 0.10),
    "Cut": (2.00, 0.62),
    "Allergy": (1.58, -1.60),
    "Thorn_1": (-0.80, -0.88),
    "Thorn_2": (2.22, -0.76),
    "Bruise": (1.28, -0.68),
    "MedicineDrops": (1.06, -0.04),
    "Swelling": (1.10, 0.18),
    "Bandage_1": (1.08, 0.04),
    "Bandage_2": (2.00, 0.62),
}
TW = {k: V_EYE.world(v) for k, v in T.items()}

REST = (1.5, -4.9)      # where an eye-treatment tool waits for the thumb (its working end)
AWAY_X = 11.5           # off the edge, with its parts, on 3:4 tablets too (they show x within +-7.2)

# ---- scene helpers


def obj(name, pos=None, comps=None, children=None, active=True, rot_z=None, scale=None):
    o = {"name": name}
    if not active:
        o["active"] = False
    if pos is not None:
        o["pos"] = r(list(pos))
    if rot_z is not None:
        o["rot"] = r(rot_z)
    if scale is not None:
        o["scale"] = r(list(scale)) if isinstance(scale, (list, tuple)) else [r(scale), r(scale)]
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def sprite(path, order, color=None, enabled=True):
    c = {"type": "SpriteRenderer", "sprite": path, "sortingOrder": order}
    if color is not None:
        c["color"] = color
    if not enabled:
        c["enabled"] = False
    return c


def box(size, offset=(0, 0)):
    c = {"type": "BoxCollider2D", "size": r(list(size))}
    if offset != (0, 0):
        c["offset"] = r(list(offset))
    return c


def anim(clips, enabled=False):
    c = {"type": "Animation", "clips": ["Anim/Level04/" + n for n in clips], "playAutomatically": False}
    if not enabled:
        c["enabled"] = False
    return c


def call(op, target=CTRL):
    return [{"target": target, "call": op}]


def tool(**f):
    # Off until the sequencer's intro (or the tool's opening) hands it to the player.
    c = {"type": "MakeupTool", "enabled": False, "usePosUpScenePos": True, "posInterval": 0.35, "posEaseType": "OutQuad"}
    c.update(f)
    return c


# ---- clips

CLIPS = {}


def clip(name, tracks, loop=False, length=None):
    c = {"name": name, "tracks": tracks}
    if loop:
        c["loop"] = True
    if length is not None:
        c["length"] = length
    CLIPS[name] = c


def track(path, kind, keys):
    return {"path": path, "kind": kind, "keys": [[r(k[0], 3), r(k[1]) if not isinstance(k[1], (bool, str, type(None))) else k[1]] + ([k[2]] if len(k) > 2 else []) for k in keys]}


# ---- the character

def face_sprite(name, path, order, active=True, enabled=True):
    return obj(name, comps=[sprite(path, order, enabled=enabled)], active=active)


def target(name, pos, tool_path, sprites=(), own=None, own_alpha=None, own_order=17, overlay=None, overlay_order=18,
           overlay_active=False, overlay_scale=None, size=0.8, scale=None, pinch=(0, 0), hint_scale=0.36, own_scale=None):
    """A pimple of the target prefab, with its step (tool, frames) and its pictures."""
    sx, sy = (scale if isinstance(scale, (list, tuple)) else (scale or 1, scale or 1))
    comps = {
        "SpriteRenderer": {"sprite": own, "sortingOrder": own_order},
        "BoxCollider2D": {"size": r([size / sx, size / sy])},
        "PimplePinch": {"pinchAnimation": [{"sprites": list(sprites), "pinchTool": tool_path}], "PinchPos": r(list(pinch))},
    }
    if own_alpha is not None:
        comps["SpriteRenderer"]["color"] = [1, 1, 1, own_alpha]
    o = {"prefab": "level04/Target", "name": name, "pos": r(list(pos))}
    if scale is not None:
        o["scale"] = r([sx, sy])
    ov = {".": {"components": comps}}
    over = {"components": {"SpriteRenderer": {"sprite": overlay, "sortingOrder": overlay_order}}}
    if overlay_active:
        over["active"] = True
    if overlay_scale is not None:
        over["scale"] = r([overlay_scale, overlay_scale])
    ov["Overlay"] = over
    ov["Hint"] = {"scale": r([hint_scale / sx, hint_scale / sy])}
    o["overrides"] = ov
    if own_scale is not None:
        o["overrides"]["."]["scale"] = r([own_scale, own_scale])
    return o


def tool1_frame():
    """The syringe's pixel frame: Tool1 is scaled 0.01 and tilted; its head is mirrored in y so its
    children's +y runs toward the nozzle."""
    theta = -20.0
    wash = add(TW["Injury"], (0.45, 0.95))                 # nozzle while washing
    origin = sub(wash, rot((1.029, 3.713), theta))         # Tool1 so that (102.9, 371.3) is the wash point
    def local(world):
        return mul(rot(sub(world, origin), -theta), 100)
    return theta, origin, local


def build_character():
    L = []
    L.append(face_sprite("MouthNeutral", "Obj/Ch4_MouthNeutral", 6))
    L.append(face_sprite("Head", "Obj/Ch4_Head", 2))
    L.append(face_sprite("HairBack", "Obj/Ch4_HairBack", 0))
    L.append(face_sprite("EyesOpen", "Obj/Ch4_EyesOpen", 3))
    L.append(face_sprite("Brows", "Obj/Ch4_Brows", 5))
    L.append(face_sprite("HurtLook", "Obj/Ch4_HurtLook", 8))
    L.append(face_sprite("MouthSmile", "Obj/Ch4_MouthSmile", 7, active=False))
    L.append(face_sprite("FinishedLook", "Obj/Ch4_FinishedLook", 27, active=False))
    L.append(face_sprite("HairFlower", "Obj/Ch4_HairFlower", 29, active=False))
    L.append(face_sprite("HairFront", "Obj/Ch4_HairFront", 28))
    L.append(face_sprite("RedSpots", "Obj/Ch4_RedSpots", 9))
    L.append(face_sprite("EyesClosed", "Obj/Ch4_EyesClosed", 4, active=False))

    _, _, t1 = tool1_frame()
    injury = [
        face_sprite("BruiseTint", "Obj/Ch4_Bruise", 13),
        face_sprite("EyeInjured", "Obj/Ch4_EyeInjured", 12),
        target("Swelling", T["Swelling"], "#/Tool6", overlay="Obj/Ch4_Swelling", overlay_order=14, overlay_active=True,
               size=0.8),
        face_sprite("CutMark", "Obj/Ch4_Cut", 15),
        target("Injury", T["Injury"], "#/Tool1/Head", sprites=["Obj/Ch4_Wash_1", "Obj/Ch4_Wash_2"],
               overlay=None, overlay_order=17, pinch=t1(add(TW["Injury"], (0.37, 0.78)))),
        target("Cut", T["Cut"], "#/Tool2/Pad", own="Obj/Ch4_Antiseptic", own_alpha=0, size=0.7),
        target("Thorn_1", T["Thorn_1"], "#/Tool3", sprites=["Obj/Ch4_ThornPull_1", "Obj/Ch4_ThornPull_2"],
               own="Obj/Ch4_Thorn", own_order=10, overlay_order=11, size=0.7),
        target("Thorn_2", T["Thorn_2"], "#/Tool3", sprites=["Obj/Ch4_ThornPull_1", "Obj/Ch4_ThornPull_2"],
               own="Obj/Ch4_Thorn", own_order=10, overlay_order=11, size=0.7),
        target("Bruise", T["Bruise"], "#/Tool4/Tube", sprites=["Obj/Ch4_BruiseCream"], overlay_order=17, size=0.8),
    ]
    L.append(obj("EyeInjury_Obj", children=injury))
    L.append(obj("AllergyObj", children=[
        face_sprite("Rash", "Obj/Ch4_Allergy", 16),
        target("Allergy", T["Allergy"], "#/Tool2/Pad", own="Obj/Ch4_Antiseptic", own_alpha=0, size=0.8, own_scale=1.25,
               hint_scale=0.45),
    ]))
    L.append(obj("MedicineDrp_Obj", children=[
        target("MedicineDrops", T["MedicineDrops"], "#/Tool5", own="Obj/Ch4_Medicine", own_alpha=0, size=0.8),
    ]))
    b1s, b2s = 0.449595, (0.720139, 0.670861)
    L.append(obj("BandageObj", children=[
        target("Bandage_2", T["Bandage_2"], "#/Tool7/Plaster", overlay="Obj/Ch4_Bandage_2", overlay_order=18,
               overlay_scale=0.3, scale=b2s, size=0.7, pinch=TW["Bandage_2"]),
        target("Bandage_1", T["Bandage_1"], "#/Tool7/Plaster", overlay="Obj/Ch4_Bandage_1", overlay_order=19,
               overlay_scale=0.3, scale=b1s, size=0.8, pinch=TW["Bandage_1"]),
    ]))
    # Scratch-card placeholders: full-face surfaces at the head's place.
    L.append(obj("SpaModule8", children=[
        obj("Pos_Mask", active=False, comps=[sprite("Obj/Ch4_Mask", 20)]),
    ]))
    for name, path, order in [("Pos_MaskOff", "Obj/Ch4_Mask", 20), ("Pos_Spots", "Obj/BlackSpots_F4", 9),
                              ("Pos_Cream", "Obj/Ch4_Cream", 22), ("Pos_EyeShadow", "Obj/Ch4_EyeShadow_Rose", 23),
                              ("Pos_Lashes", "Obj/Ch4_Lashes", 24), ("Pos_Lipstick", "Obj/Ch4_Lipstick_Rose", 25),
                              ("Pos_Blush", "Obj/Ch4_Blush", 26)]:
        L.append(obj(name, active=False, comps=[sprite(path, order)]))

    layers = obj("FaceLayers", pos=(0, FACE_Y), children=L, comps=[
        anim(["Blink"], enabled=True) | {"playAutomatically": True},
        {"type": "TweenAnimation", "id": "Face_id", "kind": "scale", "to": [1.04, 1.04], "duration": 0.35,
         "ease": "OutQuad", "loops": 2, "loopType": "yoyo", "autoPlay": False},
    ])
    body = obj("Body", pos=(0.05, -17.11), children=[
        obj("BodySprite", pos=(-0.05, FACE_Y - 9.5 + 17.11), comps=[sprite("Obj/Ch4_Body", 1)]),
    ])
    return obj("Character", pos=V_START.pos, scale=V_START.scale, children=[layers, body])


# ---- tools

MARKERS = []


def marker(name, pos):
    MARKERS.append(obj(name, pos=pos))
    return "#/Markers/" + name


def build_tools():
    tools = []

    # Tool1: the saline syringe. Its frame is in reference pixels (scale 0.01), tilted like a hand holds it.
    theta, origin, t1 = tool1_frame()
    alpha = 1.65                      # head units per art pixel
    h = K / alpha                     # head scale inside Tool1
    cs = K / (0.01 * h)               # a part's scale inside the head (back to 90 % size)
    rest, away = t1(REST), t1((AWAY_X, REST[1]))
    drawn = 206.1 - 175 * alpha       # plunger place when the barrel is full
    marker("Tool1_TScenePos", origin)
    unit = 0.01 * h
    head = obj("Head", pos=rest, scale=(h, -h), comps=[
        box((1.1 / unit, 1.6 / unit), (0, -0.6 / unit)),
        tool(havePinchEffect=True, pinchAnimationFunc=call("Tool1Animation"), haveStartAnimation=True,
             startAnimationFunc=call("Tool1_StartAnim_fun"), havePinchedEndPos=True,
             scenePos="#/Tool1/Head_Rest", endPos="#/Tool1/Head_Away", pinchSfx="sounds/whoosh_soft"),
    ], children=[
        obj("Barrel", scale=(cs, -cs), comps=[sprite("Tools/Syringe_Barrel", 42)]),
        obj("Jet", scale=(1, 0), children=[obj("Stream", scale=(cs, -cs), comps=[sprite("Tools/Syringe_Jet", 41)])]),
        obj("Liquid", pos=(0, -57 * alpha), scale=(1, 0), children=[
            obj("Column", scale=(cs, -cs), comps=[sprite("Tools/Syringe_Liquid", 41)])]),
        obj("Plunger", pos=(0, 206.1), children=[
            obj("Rod", pos=(0, -drawn), scale=(cs, -cs), comps=[sprite("Tools/Syringe_Plunger", 43)])]),
    ])
    tools.append(obj("Tool1", pos=add(origin, (7.5, 0)), rot_z=theta, scale=0.01, comps=[anim(["Tool1_Open"])],
                     children=[head, obj("Head_Rest", pos=rest), obj("Head_Away", pos=away)]))
    # Drawing saline: the plunger rises from the nozzle to its place as the column fills; a flick.
    clip("Tool1_Open", [
        track("Head/Plunger", "position", [[0, (0, 206.1)], [1.3, (0, 206.1)], [2.0, (0, drawn), "InOutSine"]]),
        track("Head/Liquid", "scale", [[0, (1, 0)], [1.3, (1, 0)], [2.0, (1, 1), "InOutSine"]]),
        track("Head", "rotation", [[0, 0], [0.4, 6, "OutQuad"], [0.8, 0, "InOutSine"], [2.3, 0], [2.45, -5],
                                    [2.6, 4], [2.75, -2], [2.9, 0]]),
    ])

    # Tool2: cotton pad and antiseptic; the group flies in, the bottle pours, the pad soaks.
    t2 = marker("Tool2_ScenePos", add(REST, (0, 0.9)))
    t2away = marker("Tool2_EndPos", (AWAY_X, REST[1] + 0.9))
    pad_scale = 0.72
    bottle_rest, bottle_pour = (1.75, 0.35), (0.95, 1.75)
    tools.append(obj("Tool2", pos=(AWAY_X, REST[1] + 0.9), comps=[anim(["Tool2_Open"])], children=[
        obj("Pad", scale=pad_scale, comps=[
            sprite("Tools/CottonPad", 40), box((1.5 / pad_scale, 1.5 / pad_scale)),
            tool(haveStartAnimation=True, startAnimationFunc=call("Tool2_StartAnim_fun"), havePinchEffect=True,
                 pinchAnimationFunc=call("Tool2Animatin"), havePinchedEndPos=True, dependendOnParent=True,
                 parentScenePos=t2, parentEndPos=t2away, scenePos="#/Tool2/PadRest", endPos="#/Tool2/PadRest",
                 pinchSfx="sounds/whoosh_soft", endSfx="sounds/whoosh"),
            anim(["Cut_Anim", "Allergy_Anim"]),
        ], children=[obj("Wet", comps=[sprite("Tools/CottonPad_Wet", 41, color=[1, 1, 1, 0])])]),
        obj("Bottle", pos=bottle_rest, scale=0.8, comps=[sprite("Tools/AntisepticBottle", 43)]),
        obj("PadRest"),
        obj("Drop1", active=False, comps=[sprite("Tools/Drop", 42)]),
        obj("Drop2", active=False, comps=[sprite("Tools/Drop", 42)]),
    ]))
    neck = add(bottle_pour, rot((0, 1.5), 135))
    drops = []
    for name, starts in [("Drop1", [1.0, 1.9, 2.8, 3.7]), ("Drop2", [1.45, 2.35, 3.25])]:
        pk, ak = [[0, neck]], [[0, False]]
        for s in starts:
            pk += [[s, neck], [s + 0.45, (0.05, 0.15), "InQuad"]]
            ak += [[s, True], [s + 0.45, False]]
        drops += [track(name, "position", pk), track(name, "active", ak)]
    clip("Tool2_Open", [
        track("Bottle", "position", [[0, bottle_rest], [0.8, bottle_pour, "InOutSine"], [4.3, bottle_pour],
                                     [5.0, bottle_rest, "InOutSine"]]),
        track("Bottle", "rotation", [[0, 0], [0.8, 135, "InOutSine"], [4.3, 135], [5.0, 0, "InOutSine"]]),
        track("Pad/Wet", "alpha", [[0, 0], [1.2, 0], [4.0, 1, "InOutSine"]]),
        track("Pad", "scale", [[0, (pad_scale, pad_scale)], [5.1, (pad_scale, pad_scale)],
                               [5.4, (pad_scale * 1.1, pad_scale * 1.1), "OutQuad"], [5.8, (pad_scale, pad_scale), "InOutSine"]]),
    ] + drops)
    for tname in ("Cut", "Allergy"):
        c = sub(TW[tname], add(REST, (0, 0.9)))
        clip(tname + "_Anim", [
            track("", "position", [[0, c], [0.3, add(c, (0.14, 0.1))], [0.6, add(c, (-0.12, 0.08))], [0.9, add(c, (0.12, -0.1))],
                                   [1.2, add(c, (-0.1, -0.08))], [1.5, add(c, (0.06, 0.05))], [1.8, c]]),
            track("", "rotation", [[0, 0], [0.45, 9], [0.9, -9], [1.35, 6], [1.8, 0]]),
            track("", "scale", [[0, (pad_scale, pad_scale)], [0.3, (pad_scale * 0.92, pad_scale * 0.92)],
                                [0.6, (pad_scale, pad_scale)], [0.9, (pad_scale * 0.92, pad_scale * 0.92)],
                                [1.2, (pad_scale, pad_scale)], [1.5, (pad_scale * 0.92, pad_scale * 0.92)], [1.8, (pad_scale, pad_scale)]]),
        ])

    # Tool3: tweezers; the thorns' own frames play as they come out.
    tools.append(obj("Tool3", pos=(AWAY_X, REST[1]), scale=K, comps=[
        sprite("Tools/Tweezers", 40), box((1.0 / K, 1.6 / K), (0, 0.6 / K)),
        tool(havePinchedEndPos=True, scenePos=marker("Tool3_ScenePos", REST), endPos=marker("Tool3_EndPos", (AWAY_X, REST[1])),
             sceneSfx="sounds/whoosh_soft", pinchSfx="sounds/tweezers"),
    ]))

    # Tool4: cream tube with its cap; the cap twists off, then the tube dabs cream on the bruise.
    tube_rest, tube_away = REST, (AWAY_X, REST[1])
    tools.append(obj("Tool4", children=[
        obj("Tube", pos=tube_away, scale=K, comps=[
            sprite("Tools/CreamTube", 40), box((1.1 / K, 1.6 / K), (0, 0.6 / K)),
            tool(haveStartAnimation=True, startAnimationFunc=call("Tool4_StartAnim_fun"), havePinchEffect=True,
                 pinchAnimationFunc=call("Tool4Animatin"), havePinchedEndPos=True, scenePos="#/Tool4/TubeRest",
                 endPos="#/Tool4/TubeAway", sceneSfx="sounds/whoosh_soft", pinchSfx="sounds/whoosh_soft"),
            anim(["Tool4_Squeeze"]),
        ], children=[
            obj("Blob", pos=(0, -0.12), scale=0.0, comps=[sprite("Tools/FoamBlob", 41)]),
            obj("Cap", comps=[sprite("Tools/CreamTube_Cap", 42), anim(["Tool4_CapOff"])]),
        ]),
        obj("TubeRest", pos=tube_rest), obj("TubeAway", pos=tube_away),
    ]))
    clip("Tool4_CapOff", [
        track("", "rotation", [[0, 0], [0.2, 18], [0.4, -14], [0.6, 18], [0.8, -10], [1.0, 0]]),
        track("", "position", [[0, (0, 0)], [0.9, (0, 0)], [1.1, (0, 0.35), "OutQuad"], [1.6, (1.4, 1.2), "InQuad"]]),
        track("", "alpha", [[0, 1], [1.2, 1], [1.6, 0]]),
    ])
    b = TW["Bruise"]
    clip("Tool4_Squeeze", [
        track("", "position", [[0, add(b, (0, 0.05))], [0.5, add(b, (-0.15, 0.02))], [1.0, add(b, (0.15, 0.0))],
                               [1.4, add(b, (0, 0.05))], [1.8, add(b, (0, 0.15))]]),
        track("", "rotation", [[0, 0], [0.5, 8], [1.0, -8], [1.4, 0]]),
        track("", "scale", [[0, (K, K)], [1.3, (K, K)], [1.5, (K * 1.08, K * 0.9)], [1.7, (K, K)]]),
        track("Blob", "scale", [[0, (0, 0)], [1.35, (0, 0)], [1.6, (0.55, 0.55), "OutBack"], [1.8, (0, 0)]]),
    ])

    # Tool5: eye drops; the bottle hovers over the eye and three drops fall.
    tools.append(obj("Tool5", pos=(AWAY_X, REST[1]), comps=[
        box((0.9, 1.6), (0, 0.6)),
        tool(havePinchEffect=True, pinchAnimationFunc=call("Tool5Animation"), havePinchedEndPos=True,
             scenePos=marker("Tool5_ScenePos", REST), endPos=marker("Tool5_EndPos", (AWAY_X, REST[1])),
             sceneSfx="sounds/whoosh_soft", pinchSfx="sounds/whoosh_soft"),
        anim(["MedicineDrops_Anim"]),
    ], children=[
        obj("Bottle", scale=K, comps=[sprite("Tools/EyeDrops", 40)], children=[
            obj("Drop", active=False, comps=[sprite("Tools/Drop", 41), anim(["Tool5_DropFall"], enabled=True) | {"playAutomatically": True}]),
            obj("DropParticles", pos=(0, -0.1), comps=[{
                "type": "ParticleSystem", "playOnAwake": False, "looping": True, "rate": 5, "duration": 1,
                "lifetime": [0.45, 0.6], "speed": [0.4, 0.8], "direction": -90, "spread": 20, "gravity": [0, -5],
                "sprite": "Tools/Drop", "size": [0.18, 0.26], "sizeOverLife": [1, 0.6], "startColor": [1, 1, 1, 1],
                "endColor": [1, 1, 1, 0.2], "space": "World", "sortingOrder": 44, "seed": 44}]),
        ]),
    ]))
    m = TW["MedicineDrops"]
    hover = add(m, (0.08, 1.25))
    clip("MedicineDrops_Anim", [
        track("", "position", [[0, hover], [1.2, add(hover, (0.05, 0.04))], [2.4, add(hover, (-0.05, 0))], [3.65, hover]]),
        track("Bottle", "scale", [[0, (K, K)], [0.5, (K * 1.06, K * 0.9)], [0.8, (K, K)], [1.7, (K * 1.06, K * 0.9)],
                                  [2.0, (K, K)], [2.9, (K * 1.06, K * 0.9)], [3.2, (K, K)]]),
    ])
    clip("Tool5_DropFall", [
        track("", "position", [[0, (0, -0.05)], [0.45, (0, -1.3 / K), "InQuad"], [0.6, (0, -1.3 / K)]]),
        track("", "alpha", [[0, 1], [0.35, 1], [0.5, 0], [0.6, 0]]),
    ], loop=True, length=0.6)

    # Tool6: ice pack; frost gathers on it, then it rests on the swollen lid.
    pack = 0.8
    tools.append(obj("Tool6", pos=(AWAY_X, REST[1] + 0.5), comps=[
        box((1.8, 1.3)),
        tool(haveStartAnimation=True, startAnimationFunc=call("Tool6_StartAnim_fun"), havePinchEffect=True,
             pinchAnimationFunc=call("Tool6Animation"), havePinchedEndPos=True,
             scenePos=marker("Tool6_ScenePos", add(REST, (0, 0.5))), endPos=marker("Tool6_EndPos", (AWAY_X, REST[1] + 0.5)),
             sceneSfx="sounds/whoosh_soft", pinchSfx="sounds/whoosh_soft"),
        anim(["Swelling_Anim"]),
    ], children=[
        obj("Pack", scale=pack, comps=[sprite("Tools/IcePack", 40)], children=[
            obj("Mist", scale=2.2, comps=[sprite("Tools/MistPuff", 39, color=[1, 1, 1, 0])]),
            obj("Frost", comps=[sprite("Tools/IcePack_Frost", 41, color=[1, 1, 1, 0]), anim(["Tool6_FrostOn"])]),
        ]),
    ]))
    clip("Tool6_FrostOn", [
        track("", "alpha", [[0, 0], [0.9, 1, "OutQuad"], [1.3, 0.8], [1.8, 1]]),
        track("", "scale", [[0, (0.8, 0.8)], [0.9, (1.08, 1.08), "OutBack"], [1.3, (1, 1), "InOutSine"]]),
    ])
    s = TW["Swelling"]
    clip("Swelling_Anim", [
        track("", "position", [[0, add(s, (0.05, 0.1))], [0.5, s, "OutQuad"], [1.4, add(s, (0.04, 0.02))], [1.85, add(s, (0, 0.05))]]),
        track("", "rotation", [[0, 0], [0.6, -4], [1.2, 4], [1.85, 0]]),
        track("Pack", "scale", [[0, (pack, pack)], [0.5, (pack * 1.05, pack * 0.93), "OutQuad"], [1.5, (pack * 1.05, pack * 0.93)],
                                [1.85, (pack, pack), "InOutSine"]]),
        track("Pack/Mist", "alpha", [[0, 0], [0.6, 0.85], [1.5, 0.6], [1.85, 0]]),
    ])

    # Tool7: the plaster; it returns to child 1 after each bandage.
    tools.append(obj("Tool7", children=[
        obj("Plaster", pos=(AWAY_X, REST[1] + 1), scale=K, comps=[
            sprite("Tools/Plaster", 40), box((2.3 / K, 1.0 / K)),
            tool(havePinchEffect=True, pinchAnimationFunc=call("Tool7Animation"), havePinchedEndPos=True,
                 scenePos="#/Tool7/Return", endPos="#/Tool7/Away", sceneSfx="sounds/whoosh_soft", pinchSfx="sounds/pop_small"),
        ]),
        obj("Return", pos=add(REST, (0, 1))),
        obj("Away", pos=(AWAY_X, REST[1] + 1)),
    ]))

    # ---- spa tools (whole-face view)
    spa_rest = (2.1, -5.3)
    # Tool1_Spa: mask brush with its bowl of clay.
    kit = marker("Tool1_ScenePos", spa_rest)
    kit_away = marker("Tool1_Spa_EndPos", (AWAY_X, spa_rest[1]))
    brush_rest, bowl_pos = (0, 0), (-1.7, -0.9)
    tools.append(obj("Tool1_Spa", pos=(AWAY_X, spa_rest[1]), comps=[anim(["MaskBrush_Dip"])], children=[
        obj("Brush", pos=brush_rest, scale=K, comps=[
            sprite("Tools/MaskBrush", 41), box((1.2 / K, 1.6 / K), (0, 0.6 / K)),
            tool(dependendOnParent=True, parentScenePos=kit, parentEndPos=kit_away, scenePos="#/Tool1_Spa/BrushRest",
                 endPos="#/Tool1_Spa/BrushRest", dragSfx="sounds/brush", pinchSfx="sounds/sparkle", endSfx="sounds/whoosh"),
        ]),
        obj("Bowl", pos=bowl_pos, scale=0.8, comps=[sprite("Tools/MaskBowl", 40)]),
        obj("BrushRest", pos=brush_rest),
    ]))
    dip = add(bowl_pos, (0.1, 0.05))
    clip("MaskBrush_Dip", [
        track("Brush", "position", [[0, brush_rest], [0.6, add(dip, (0, 0.6)), "InOutSine"], [0.9, dip, "InQuad"],
                                    [1.3, add(dip, (0.35, 0.05))], [1.7, add(dip, (-0.35, 0.05))], [2.1, add(dip, (0.3, 0))],
                                    [2.4, add(dip, (0, 0.7)), "OutQuad"], [3.0, brush_rest, "InOutSine"]]),
        track("Brush", "rotation", [[0, 0], [0.9, 10], [1.3, -12], [1.7, 12], [2.1, -8], [2.4, 0]]),
        track("Bowl", "scale", [[0, (0.8, 0.8)], [0.95, (0.84, 0.76)], [1.2, (0.8, 0.8)], [2.1, (0.83, 0.77)], [2.4, (0.8, 0.8)]]),
    ])

    # Tool2_Spa: warm towel.
    tools.append(obj("Tool2_Spa", pos=(AWAY_X, spa_rest[1]), scale=0.85, comps=[
        sprite("Tools/Towel", 40), box((2.4, 1.6)),
        tool(scenePos=marker("Tool2_Spa_ScenePos", spa_rest), endPos=marker("Tool2_Spa_EndPos", (AWAY_X, spa_rest[1])),
             sceneSfx="sounds/whoosh_soft", dragSfx="sounds/scrub", pinchSfx="sounds/sparkle", haveMouseEffect=True,
             downScale=[0.8, 0.8], downRotationZ=-8),
    ]))

    # SpaTool_3: foam bottle, a blob of foam and the sponge it lands on.
    t3 = marker("Tool3Spa_ScenePos", (spa_rest[0] - 0.2, spa_rest[1]))
    t3away = marker("SpaTool_3_EndPos", (AWAY_X, spa_rest[1]))
    bottle, sponge = (-1.2, 0.9), (0.9, 0)
    spout = add(bottle, mul((0.9, 1.6), 0.8))
    tools.append(obj("SpaTool_3", pos=(AWAY_X, spa_rest[1]), comps=[anim(["FoamPump"])], children=[
        obj("FoamBottle", pos=bottle, scale=0.8, comps=[sprite("Tools/FoamBottle", 40)]),
        obj("FoamBlob", pos=spout, scale=0, comps=[sprite("Tools/FoamBlob", 43)]),
        obj("SpongeRest", pos=sponge),
        obj("Sponge", pos=sponge, scale=0.8, comps=[
            sprite("Tools/Sponge", 42), box((2.0 / 0.8, 1.4 / 0.8)),
            tool(dependendOnParent=True, parentScenePos=t3, parentEndPos=t3away, scenePos="#/SpaTool_3/SpongeRest",
                 endPos="#/SpaTool_3/SpongeRest", dragSfx="sounds/scrub", pinchSfx="sounds/sparkle", endSfx="sounds/whoosh"),
        ], children=[obj("Bubbles", comps=[{"type": "ParticleSystem", "preset": "Bubbles", "rate": 3, "sortingOrder": 44, "seed": 10,
                                            "radius": 0.5, "space": "World"}])]),
    ]))
    clip("FoamPump", [
        track("FoamBottle", "scale", [[0, (0.8, 0.8)], [0.2, (0.82, 0.72)], [0.4, (0.8, 0.8)], [0.65, (0.82, 0.72)], [0.85, (0.8, 0.8)]]),
        track("FoamBlob", "scale", [[0, (0, 0)], [0.25, (0, 0)], [0.7, (0.55, 0.55), "OutBack"], [1.0, (0.9, 0.9), "OutBack"], [1.45, (0.9, 0.9)]]),
        track("FoamBlob", "position", [[0, spout], [0.7, add(spout, (0.08, 0.05))], [1.45, add(spout, (0.1, 0.08))]]),
    ])

    # Tool4_Spa: moisturiser to rub in.
    tools.append(obj("Tool4_Spa", pos=(AWAY_X, spa_rest[1]), scale=K, comps=[
        sprite("Tools/CreamTube", 40), box((1.2 / K, 1.6 / K), (0, 0.6 / K)),
        tool(scenePos=marker("Tool4_Spa_ScenePos", spa_rest), endPos=marker("Tool4_Spa_EndPos", (AWAY_X, spa_rest[1])),
             sceneSfx="sounds/whoosh_soft", dragSfx="sounds/cream", pinchSfx="sounds/sparkle"),
    ]))

    # ---- makeup tools; the panels' Next button sits at the lower right, so they wait at the left
    mu_rest = (-2.3, -4.5)
    kit = marker("EyeShadowKit_ScenePos", mu_rest)
    kit_away = marker("EyeShadowKit_EndPos", (-AWAY_X, mu_rest[1]))
    pan = (1.25, -0.2)
    slot, above = (0, 0), (0.2, 0.9)
    tools.append(obj("EyeShadowKit", pos=(-AWAY_X, mu_rest[1]), children=[
        obj("Tool2_MU", pos=slot, scale=K, comps=[
            sprite("Tools/ShadowBrush", 42), box((1.1 / K, 1.6 / K), (0, 0.6 / K)),
            tool(haveStartAnimation=True, startAnimationFunc=call("MU_Tool2_StartAnim"), dependendOnParent=True,
                 parentScenePos=kit, parentEndPos=kit_away, scenePos="#/EyeShadowKit/Tool2_MU_ScenePos",
                 endPos="#/EyeShadowKit/BrushSlot", dragSfx="sounds/brush", pinchSfx="sounds/sparkle", endSfx="sounds/whoosh",
                 mouseDownfx="sounds/pop_small"),
            anim(["ShadowBrush_Dip"]),
        ]),
        obj("Pan", pos=pan, scale=1.0, comps=[sprite("Makeup/EyeShade_Rose", 40)]),
        obj("Tool2_MU_ScenePos", pos=above),
        obj("BrushSlot", pos=slot),
    ]))
    clip("ShadowBrush_Dip", [
        track("", "position", [[0, above], [0.6, add(pan, (0, 0.1)), "InOutSine"], [1.0, add(pan, (0.25, 0.05))],
                               [1.4, add(pan, (-0.25, 0.08))], [1.8, add(pan, (0.2, 0.05))], [2.6, above, "InOutSine"]]),
        track("", "rotation", [[0, 0], [0.6, 12], [1.0, -10], [1.4, 10], [1.8, -6], [2.6, 0]]),
    ])
    tools.append(obj("Tool3_MU", pos=(-AWAY_X, mu_rest[1]), scale=K, comps=[
        sprite("Tools/Mascara", 40), box((1.0 / K, 1.6 / K), (0, 0.6 / K)),
        tool(scenePos=marker("Tool3_MU_ScenePos", mu_rest), endPos=marker("Tool3_MU_EndPos", (-AWAY_X, mu_rest[1])),
             sceneSfx="sounds/whoosh_soft", dragSfx="sounds/brush", pinchSfx="sounds/sparkle"),
    ]))
    lip_rest = (-2.4, -3.4)
    tools.append(obj("Tool4_MU", pos=(-AWAY_X, lip_rest[1]), scale=K, comps=[
        sprite("Tools/Lipstick_Rose", 40), box((1.0 / K, 1.6 / K), (0, 0.6 / K)),
        tool(scenePos=marker("Tool4_MU_ScenePos", lip_rest), endPos=marker("Tool4_MU_EndPos", (-AWAY_X, lip_rest[1])),
             sceneSfx="sounds/whoosh_soft", dragSfx="sounds/cream", pinchSfx="sounds/sparkle", mouseDownfx="sounds/pop_small"),
    ]))
    blush_rest = (-2.2, -4.6)
    compact = (1.5, -0.6)
    marker("Tool5_MU_ScenePos", blush_rest)
    tools.append(obj("Tool5_MU", pos=(-AWAY_X, blush_rest[1]), comps=[
        box((1.2, 1.6), (0, 0.6)),
        tool(scenePos="#/Markers/Tool5_MU_ScenePos", endPos=marker("Tool5_MU_EndPos", (-AWAY_X, blush_rest[1])),
             dragSfx="sounds/brush", pinchSfx="sounds/sparkle"),
        anim(["BlushBrush_Dip"]),
    ], children=[
        obj("Brush", scale=K, comps=[sprite("Tools/BlushBrush", 42)]),
        obj("Compact", pos=compact, scale=0.8, comps=[sprite("Tools/BlushCompact", 40)]),
    ]))
    clip("BlushBrush_Dip", [
        track("Brush", "position", [[0, (0, 0)], [0.5, add(compact, (-0.1, 0.35)), "InOutSine"], [0.9, add(compact, (0.2, 0.3))],
                                    [1.3, add(compact, (-0.25, 0.32))], [1.7, add(compact, (0.15, 0.3))], [2.2, (0, 0), "InOutSine"]]),
        track("Brush", "rotation", [[0, 0], [0.5, -10], [0.9, 10], [1.3, -10], [1.7, 6], [2.2, 0]]),
        track("Compact", "position", [[0, compact], [2.2, compact], [2.8, add(compact, (4.5, 0)), "InQuad"]]),
        track("Compact", "active", [[0, True], [2.85, False]]),
    ])
    return tools


def build_modules():
    def zoom(v, out=False):
        k = "2" if out else ""
        return {("haveZoomOut" if out else "haveZoom"): True, "character" + k: "#/Character",
                "characterScale" + k: [r(v.scale), r(v.scale)], "charcterPosition" + k: r(list(v.pos))}

    def hint(t):
        return t + "/Hint"

    FL = "#/Character/FaceLayers"

    def pinch_module(pimples, tool_path, **extra):
        m = {"moduleType": "PimplePinch", "pimples": [
            {"pimpleObj": p, "indicationObj": hint(p), "pinchAnimtion": [{"pinchTool": tool_path}]} for p in pimples]}
        m.update(extra)
        return m

    def card_module(sprite_path, mode, tool_path, pos, size, **extra):
        m = {"moduleType": "MakeOver", "data": [{"sprite": sprite_path}], "mode": mode, "inputType": "Object",
             "tool": [tool_path], "toolSize": [size, size], "pos": pos}
        m.update(extra)
        return m

    EI = FL + "/EyeInjury_Obj"
    mods = [
        pinch_module([EI + "/Injury"], "#/Tool1/Head", haveStartFunction=True, startFunction=call("Module1Start_fun"), **zoom(V_EYE)),
        pinch_module([EI + "/Cut", FL + "/AllergyObj/Allergy"], "#/Tool2/Pad"),
        pinch_module([EI + "/Thorn_1", EI + "/Thorn_2"], "#/Tool3", haveEndFunction=True, endFunction=call("Tool3End_Fun")),
        pinch_module([EI + "/Bruise"], "#/Tool4/Tube"),
        pinch_module([FL + "/MedicineDrp_Obj/MedicineDrops"], "#/Tool5"),
        pinch_module([EI + "/Swelling"], "#/Tool6", haveEndFunction=True, endFunction=call("Module6EndFun")),
        pinch_module([FL + "/BandageObj/Bandage_1", FL + "/BandageObj/Bandage_2"], "#/Tool7/Plaster", haveEndFunction=True,
                     endFunction=call("Tool7End_Fun")),
        card_module("Obj/Ch4_Mask", "Restore", "#/Tool1_Spa/Brush", FL + "/SpaModule8/Pos_Mask", 2.4,
                    haveStartFunction=True, startFunction=call("Module8Start_fun"), **zoom(V_SPA)),
        card_module("Obj/Ch4_Mask", "Erase", "#/Tool2_Spa", FL + "/Pos_MaskOff", 2.6,
                    haveStartFunction=True, startFunction=call("Module9Start_fun")),
        card_module("Obj/BlackSpots_F4", "Erase", "#/SpaTool_3/Sponge", FL + "/Pos_Spots", 2.4,
                    haveStartFunction=True, startFunction=call("Module10Start_fun")),
        card_module("Obj/Ch4_Cream", "Erase", "#/Tool4_Spa", FL + "/Pos_Cream", 2.4,
                    haveStartFunction=True, startFunction=call("Module11Start_fun"), haveEndFunction=True,
                    endFunction=call("Module11EndFun"), **zoom(V_EYES, out=True)),
        card_module("Obj/Ch4_EyeShadow_Rose", "Restore", "#/EyeShadowKit/Tool2_MU", FL + "/Pos_EyeShadow", 1.3,
                    haveStartFunction=True, startFunction=call("EyeShade_Panel"), haveSelection=True,
                    selectionPrefabParent="#/MakeupPanels/Panel_EyeShade", selectionScenePos="#/MakeupPanels/EyeShade_ScenePos",
                    selectionEndPos="#/MakeupPanels/PanelSceneEndPos", haveEndFunction=True,
                    endFunction=[{"target": "#/PanelNextHints/EyeShadeDone:TweenAnimation", "call": "play"}]),
        card_module("Obj/Ch4_Lashes", "Restore", "#/Tool3_MU", FL + "/Pos_Lashes", 1.1, **zoom(V_MOUTH, out=True),
                    haveEndFunction=True, endFunction=call("Module13EndFun")),
        card_module("Obj/Ch4_Lipstick_Rose", "Restore", "#/Tool4_MU", FL + "/Pos_Lipstick", 1.0,
                    haveStartFunction=True, startFunction=call("Lipstick_Panel"), haveSelection=True,
                    selectionPrefabParent="#/MakeupPanels/Panel_Lipstick", selectionScenePos="#/MakeupPanels/Lipstick_ScenePos",
                    selectionEndPos="#/MakeupPanels/PanelSceneEndPos", haveEndFunction=True,
                    endFunction=[{"target": "#/PanelNextHints/LipstickDone:TweenAnimation", "call": "play"}]),
        card_module("Obj/Ch4_Blush", "Restore", "#/Tool5_MU", FL + "/Pos_Blush", 1.7,
                    haveStartFunction=True, startFunction=call("Module15Start_Fun"), haveEndFunction=True,
                    endFunction=call("ReadyChar_fun") + [{"target": "#/Modules:ModulesControl", "call": "EndFunction"}],
                    **zoom(V_BLUSH)),
    ]
    return mods


SFX = ["sounds/whoosh", "sounds/water", "sounds/scrub", "sounds/squish", "sounds/bandage", "sounds/whoosh_soft", "sounds/click_soft"]


def build_scene():
    objects = [
        obj("Main Camera", comps=[{"type": "Camera"}]),
        obj("BG", comps=[sprite("Obj/Ch4_Bg", -10)]),
        build_character(),
    ]
    tools = build_tools()
    objects += tools
    objects.append(obj("Markers", children=MARKERS))
    # The finale: golden beams up both sides of the frame and sparkles round her face.
    objects.append(obj("FireBeam", pos=(-3.2, -4.0), active=False, comps=[
        {"type": "ParticleSystem", "preset": "FireBeam", "playOnAwake": False, "sortingOrder": 35, "seed": 4}],
        children=[
            obj("Right", pos=(6.4, 0), comps=[{"type": "ParticleSystem", "preset": "FireBeam", "sortingOrder": 35, "seed": 5}]),
            obj("Sparkles", pos=(3.2, 7.3), comps=[{"type": "ParticleSystem", "preset": "Sparkle", "radius": 2.6,
                                                    "sortingOrder": 35, "seed": 6}]),
        ]))
    # Pictures the lipstick choices dress the tool in (the panel shows the stand's lipsticks).
    pics = []
    for c in ["Red", "Coral", "Pink", "Rose", "Berry", "Violet"]:
        pics.append(obj("Lipstick_" + c, comps=[{"type": "UiImage", "sprite": "Tools/Lipstick_" + c, "raycastTarget": False}]))
    objects.append(obj("ToolPictures", active=False, children=pics))
    # When a panel's colour is on, its Next button bounces to say what comes next.
    pulse = {"type": "TweenAnimation", "kind": "scale", "to": [1.1, 1.1], "duration": 0.3, "ease": "InOutSine",
             "loops": 6, "loopType": "yoyo", "autoPlay": False, "target": "#/MakeupPanels/nextBtn"}
    objects.append(obj("PanelNextHints", children=[
        obj("EyeShadeDone", comps=[dict(pulse)]), obj("LipstickDone", comps=[dict(pulse)])]))

    objects.append({"prefab": "ScratchCard", "name": "CardTemplate", "active": False})
    objects.append(obj("Modules", comps=[
        {"type": "MakeUp", "scratchCard": "#/CardTemplate:ScratchCardManager", "makeUpModules": build_modules(),
         "parentObj": "#/Character/FaceLayers"},
        {"type": "ModulesControl", "makeup": "#/Modules:MakeUp"},
    ]))

    frame_over = {
        "LV_Txt/Caption": {"components": {"UiText": {"text": "Level 4"}}},
        "HomeBtn": {"components": {"Button": {"onClick": call("Home_fun")}}},
        "NextBtn": {"components": {"Button": {"onClick": call("Next_fun")}}},
        "ReplayBtn": {"components": {"Button": {"onClick": call("Reply_fun")}}},
    }
    for i, clipname in enumerate(SFX):
        frame_over["SoundObj/Sfx%d" % i] = {"components": {"AudioSource": {"clip": clipname} | ({"loop": True} if i == 2 else {})}}
    objects.append({"prefab": "LevelFrame", "overrides": frame_over})

    panel_over = {}
    eye = ["Rose", "Mint", "Peach", "Sky", "Plum", "Bronze"]
    lip = ["Red", "Coral", "Pink", "Rose", "Berry", "Violet"]
    for c in eye:
        panel_over["Panel_EyeShade/EyeShade_" + c] = {"components": {"MakeoverSelection": {"moduleNum": 11}}}
    for c in lip:
        panel_over["Panel_Lipstick/Lipstick_" + c] = {"components": {"MakeoverSelection": {
            "moduleNum": 13, "spriteImg": "#/ToolPictures/Lipstick_%s:UiImage" % c}}}
    for p in ["Panel_EyeShade/EyeShade_Plum", "Panel_EyeShade/EyeShade_Bronze", "Panel_Lipstick/Lipstick_Berry",
              "Panel_Lipstick/Lipstick_Violet"]:
        panel_over[p + "/Lock"] = {"components": {"Button": {"onClick": call("ShowRewardedVideo")}}}
    objects.append({"prefab": "MakeupPanels", "overrides": panel_over})

    ctrl = {
        "type": "Face4_Treatment",
        "FaceObj": "#/Character", "BG": "#/BG", "DimScreen": "#/LevelFrame/DimScreen", "FrameObj": "#/LevelFrame/FrameObj",
        "LV_Txt": "#/LevelFrame/LV_Txt", "LoadingObj": "#/LevelFrame/LoadingObj", "BarObj": "#/LevelFrame/LoadingObj/BarObj",
        "NextBtnObj": "#/LevelFrame/NextBtn", "ReplayBtn": "#/LevelFrame/ReplayBtn", "SoundObj": "#/LevelFrame/SoundObj",
        "Panel_EyeShade": "#/MakeupPanels/Panel_EyeShade", "Panel_Lipstick": "#/MakeupPanels/Panel_Lipstick",
        "EyeShade_P1": ["#/MakeupPanels/Panel_EyeShade/EyeShade_Plum", "#/MakeupPanels/Panel_EyeShade/EyeShade_Bronze"],
        "Lipstick_P1": ["#/MakeupPanels/Panel_Lipstick/Lipstick_Berry", "#/MakeupPanels/Panel_Lipstick/Lipstick_Violet"],
        "nextBtn": "#/MakeupPanels/nextBtn",
        "Tool2_MU": "#/EyeShadowKit/Tool2_MU", "Tool2_MU_EndPos": "#/EyeShadowKit/BrushSlot",
        "Tool4_MU": "#/Tool4_MU", "Tool4_MU_EndPos": "#/Markers/Tool4_MU_EndPos",
        "PanelSceneEndPos": "#/MakeupPanels/PanelSceneEndPos",
        "Tool1": "#/Tool1", "Tool2": "#/Tool2", "Tool4": "#/Tool4", "Tool5": "#/Tool5", "Tool6": "#/Tool6", "Tool7": "#/Tool7",
        "Tool1_Spa": "#/Tool1_Spa",
        "EyeInjury_Obj": "#/Character/FaceLayers/EyeInjury_Obj", "BandageObj": "#/Character/FaceLayers/BandageObj",
        "MedicineDrp_Obj": "#/Character/FaceLayers/MedicineDrp_Obj", "AllergyObj": "#/Character/FaceLayers/AllergyObj",
        "SpaModule8": "#/Character/FaceLayers/SpaModule8", "RedSpots": "#/Character/FaceLayers/RedSpots",
        "SpaTool_3": "#/SpaTool_3", "Face": "#/Character", "Tool5_MU": "#/Tool5_MU",
        "Tool1_TScenePos": "#/Markers/Tool1_TScenePos", "Tool1_ScenePos": "#/Markers/Tool1_ScenePos",
        "Tool3Spa_ScenePos": "#/Markers/Tool3Spa_ScenePos", "Tool2_MU_ScenePos": "#/EyeShadowKit/Tool2_MU_ScenePos",
        "Tool5_MU_ScenePos": "#/Markers/Tool5_MU_ScenePos",
    }
    objects.append(obj("Controller", comps=[ctrl]))
    return {"scene": "Face4_Treatment", "objects": objects}


TARGET_PREFAB = {
    "name": "Target",
    "components": [
        {"type": "SpriteRenderer", "sortingOrder": 17},
        {"type": "BoxCollider2D", "size": [0.8, 0.8]},
        {"type": "PimplePinch", "childBase": "#./Overlay", "SpriteBase": "#.", "indication": "#./Hint"},
    ],
    "children": [
        {"name": "Overlay", "active": False, "components": [{"type": "SpriteRenderer", "sortingOrder": 18}]},
        {"name": "Hint", "active": False, "scale": [0.36, 0.36], "components": [
            {"type": "SpriteRenderer", "sprite": "Makeup/Item_Glow", "sortingOrder": 30, "color": [1, 1, 1, 0.95]},
            {"type": "MakeupIndication", "defaultColor": [1, 1, 1, 0.3], "duration": 0.55, "ease": "InOutSine"},
        ]},
    ],
}


def fmt(v, ind=0):
    """JSON with short values on one line, the way a person writes scene files."""
    flat = json.dumps(v, ensure_ascii=False, separators=(", ", ": "))
    if len(flat) + ind <= 118 or not isinstance(v, (list, dict)) or not v:
        return flat
    pad, inner = " " * ind, " " * (ind + 2)
    if isinstance(v, list):
        return "[\n" + ",\n".join(inner + fmt(x, ind + 2) for x in v) + "\n" + pad + "]"
    return "{\n" + ",\n".join(inner + json.dumps(k) + ": " + fmt(x, ind + 2) for k, x in v.items()) + "\n" + pad + "}"


def dump(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = fmt(data)
    with open(path, "w") as f:
        f.write(text + "\n")


def main():
    scene = build_scene()
    dump(os.path.join(ROOT, "scenes/Face4_Treatment.json"), scene)
    dump(os.path.join(ROOT, "scenes/prefabs/level04/Target.json"), TARGET_PREFAB)
    clip("Blink", [track("EyesClosed", "active", [[0, False], [3.6, True], [3.75, False], [6.2, True], [6.33, False]])],
         loop=True, length=7.0)
    for name, c in CLIPS.items():
        dump(os.path.join(ROOT, "assets/Resources/Anim/Level04/%s.anim.json" % name), c)


if __name__ == "__main__":
    main()
