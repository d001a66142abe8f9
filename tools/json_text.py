"""JSON text for the generated assets: one key per line, short values (vectors, references)
kept on one line, so the committed files read well and diff by line."""
import json


def to_text(value, indent=0):
    flat = json.dumps(value)
    if len(flat) <= 90 or not isinstance(value, (dict, list)):
        return flat
    pad = " " * (indent + 1)
    if isinstance(value, dict):
        items = ["%s%s: %s" % (pad, json.dumps(k), to_text(v, indent + 1))
                 for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + to_text(v, indent + 1) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
