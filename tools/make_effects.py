"""Effect sounds and menu music -> assets/sounds/."""


def build(root):
    return []
