"""Scene pictures: art/pictures/*.svg -> assets/images/."""


def build(root):
    return []
