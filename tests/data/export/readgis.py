#!/usr/bin/python3
"""Reads a vector file with GDAL, the library behind ogrinfo, and prints as JSON what a GIS
user sees: the driver that opened it, and for each layer its name, its spatial reference
(authority and code), its fields with their types, and every feature's field values (null
when unset or null) and point (longitude and latitude, or null); and every warning or
error GDAL reported while reading."""
import json
import sys

from osgeo import gdal, ogr

messages = []


def handler(level, number, text):
    if level >= gdal.CE_Warning:
        messages.append(text)


def value(feature, index, kind):
    if not feature.IsFieldSetAndNotNull(index):
        return None
    if kind in (ogr.OFTInteger, ogr.OFTInteger64):
        return feature.GetFieldAsInteger64(index)
    if kind == ogr.OFTReal:
        return feature.GetFieldAsDouble(index)
    return feature.GetFieldAsString(index)


def point(feature):
    geometry = feature.GetGeometryRef()
    if geometry is None or geometry.IsEmpty():
        return None
    return {"type": geometry.GetGeometryName(), "x": geometry.GetX(), "y": geometry.GetY()}


def layer_of(layer):
    definition = layer.GetLayerDefn()
    fields = [(definition.GetFieldDefn(i).GetName(), definition.GetFieldDefn(i).GetType())
              for i in range(definition.GetFieldCount())]
    srs = layer.GetSpatialRef()
    features = []
    for feature in layer:
        features.append({"fields": {name: value(feature, i, kind)
                                    for i, (name, kind) in enumerate(fields)},
                         "point": point(feature)})
    return {"name": layer.GetName(),
            "srs": None if srs is None else [srs.GetAuthorityName(None), srs.GetAuthorityCode(None)],
            "fields": [{"name": name, "type": ogr.GetFieldTypeName(kind)} for name, kind in fields],
            "features": features}


def main(path):
    gdal.PushErrorHandler(handler)
    source = gdal.OpenEx(path, gdal.OF_VECTOR | gdal.OF_READONLY)
    if source is None:
        json.dump({"driver": None, "layers": [], "messages": messages}, sys.stdout)
        return
    layers = [layer_of(source.GetLayer(i)) for i in range(source.GetLayerCount())]
    json.dump({"driver": source.GetDriver().ShortName, "layers": layers, "messages": messages},
              sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
