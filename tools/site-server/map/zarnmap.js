// The agency's station map: draws the map of the page's PROVIDER into the element "map"
// and puts station markers on it. The program calls initMap (from the page's onload),
// createHtmlContent, addMarker and getMapAttributes.
//
// ZARN_AREA, the box around the stations, is written above this script by the server.

var zarnMap = null;
var zarnMarkers = [];

function zarnEscape(text) {
    return String(text).replace(/[&<>"']/g, function (c) {
        return { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" }[c];
    });
}

// The hidden field through which the page reports its map: provider, view and markers.
function zarnAttributesField() {
    var field = document.getElementById("attributesfield");
    if (!field) {
        field = document.createElement("input");
        field.type = "hidden";
        field.id = "attributesfield";
        document.body.appendChild(field);
    }
    return field;
}

function zarnProviderName() {
    return typeof PROVIDER === "string" ? PROVIDER : "";
}

// Lines of latitude and longitude, so that the map still shows where it is when the
// tiles cannot be loaded.
function zarnGraticule(map, area) {
    var step = 0.5;
    var south = Math.floor(area[0][0] - 3), north = Math.ceil(area[1][0] + 3);
    var west = Math.floor(area[0][1] - 4), east = Math.ceil(area[1][1] + 4);
    var style = { color: "#9fb3c8", weight: 1, opacity: 0.8, interactive: false };
    for (var lat = south; lat <= north; lat += step)
        L.polyline([[lat, west], [lat, east]], style).addTo(map);
    for (var lon = west; lon <= east; lon += step)
        L.polyline([[south, lon], [north, lon]], style).addTo(map);
}

function initMap(argument) {
    var element = document.getElementById("map");
    var provider = zarnProviderName();
    var providerField = document.getElementById("provider_type");
    if (providerField)
        providerField.value = provider;
    zarnAttributesField();
    zarnMarkers = [];
    if (typeof L === "undefined" || typeof ZarnProvider === "undefined") {
        element.innerHTML = '<div style="font:12px tahoma,arial,sans-serif;padding:12px;background:#fff">'
            + "The map of provider " + zarnEscape(provider) + " is not available.</div>";
        zarnMap = null;
        getMapAttributes();
        return;
    }
    var area = typeof ZARN_AREA !== "undefined" ? ZARN_AREA : [[40, -78], [43, -74.5]];
    // A plain background under the tiles: where they do not load, the markers still show.
    element.style.background = "#eef3f7";
    zarnMap = L.map(element, { zoomControl: true, attributionControl: true, worldCopyJump: false });
    zarnGraticule(zarnMap, area);
    var tiles = null;
    if (ZarnProvider.tiles) {
        tiles = L.tileLayer(ZarnProvider.tiles, {
            maxZoom: 18,
            attribution: zarnEscape(ZarnProvider.label) + " | &copy; OpenStreetMap contributors"
        }).addTo(zarnMap);
    } else {
        zarnMap.attributionControl.addAttribution(zarnEscape(ZarnProvider.label));
    }
    zarnMap.fitBounds(area);
    zarnMap.on("moveend", getMapAttributes);
    if (argument)
        zarnMap.getContainer().setAttribute("data-init", String(argument));
    var wait = document.getElementById("wait");
    if (wait)
        wait.style.display = "none";
    try {
        zarnSetUpLayers(tiles);
    } catch (e) {
        zarnSay("The stations layer could not be set up (" + (e && e.message || e) + ").");
    }
    getMapAttributes();
}

function createHtmlContent(stationNumber, sri, milePost, municipality, streetName, aadt, imageNames) {
    var photos = String(imageNames).split(",").filter(function (name) { return name.trim() !== ""; });
    var rows = [
        ["SRI", zarnEscape(sri)],
        ["Mile post", zarnEscape(milePost)],
        ["Municipality", zarnEscape(municipality)],
        ["Street", zarnEscape(streetName)],
        ["AADT", zarnEscape(aadt)],
        ["Photos", photos.length ? photos.map(function (name) {
            return '<span style="white-space:nowrap">' + zarnEscape(name) + "</span>";
        }).join(", ") : "none"]
    ];
    // The page has no doctype, so tables do not inherit the font unless told to.
    var html = '<div class="zarn-station" data-station="' + zarnEscape(stationNumber) + '"'
        + ' style="font:12px tahoma,arial,sans-serif">'
        + '<div style="font-weight:bold;color:#003366;margin-bottom:4px">Station ' + zarnEscape(stationNumber) + "</div>"
        + '<table style="border-collapse:collapse;font:inherit">';
    for (var i = 0; i < rows.length; ++i)
        html += '<tr><td style="color:#555;padding:1px 10px 1px 0;white-space:nowrap;vertical-align:top">'
            + rows[i][0] + '</td><td style="padding:1px 0">' + rows[i][1] + "</td></tr>";
    return html + "</table></div>";
}

function addMarker(latitude, longitude, content) {
    if (!zarnMap)
        throw new Error("The map of provider " + zarnProviderName() + " is not available");
    if (typeof latitude !== "number" || typeof longitude !== "number" || !isFinite(latitude) || !isFinite(longitude))
        throw new Error("The station has no valid position");
    var holder = document.createElement("div");
    holder.innerHTML = content;
    var first = holder.firstElementChild;
    var station = first && first.getAttribute("data-station") || "";
    var marker = L.marker([latitude, longitude], { title: station ? "Station " + station : "" })
        .addTo(zarnMap)
        .bindPopup(content, { minWidth: 200, maxWidth: 300 });
    zarnMarkers.push({ station: station, latitude: latitude, longitude: longitude });
    zarnMap.setView([latitude, longitude], Math.max(zarnMap.getZoom(), 10));
    marker.openPopup();
    getMapAttributes();
    return zarnMarkers.length;
}

// Writes the map's state into the hidden field "attributesfield":
// provider=...;zoom=...;center=lat,lon;markers=station@lat,lon|...
function getMapAttributes() {
    var parts = ["provider=" + zarnProviderName()];
    if (zarnMap) {
        var center = zarnMap.getCenter();
        parts.push("zoom=" + zarnMap.getZoom());
        parts.push("center=" + center.lat.toFixed(5) + "," + center.lng.toFixed(5));
    }
    parts.push("markers=" + zarnMarkers.map(function (m) {
        return m.station + "@" + m.latitude + "," + m.longitude;
    }).join("|"));
    var value = parts.join(";");
    var field = zarnAttributesField();
    field.value = value;
    field.setAttribute("value", value);
    return value;
}

// ---------------------------------------------------------------------------------------
// The stations layer: every station of the program's selection as a dot coloured and sized
// by its AADT class, clustered where dots crowd, with a legend; and the counties' outlines
// under it, so that the map reads as a map where no tiles can be loaded.
//
// The program calls zarnShowStations({data, click}) with the address of the selection's
// block (station numbers, positions, AADT and AADT class of every station, and the table of
// classes with colours, dot sizes and legend texts); a click on a dot fetches the click
// address followed by the station's index. A new selection replaces the layer; the markers
// of addMarker stay.

// The stations are clustered by a worker (zarnmapworker.js), away from the page's thread;
// until its clusters arrive the page shows every station: up to this many as dots of their
// class's size, more as small squares drawn straight into the pixels.
var ZARN_DOTS_UP_TO = 5000;

var zarnStations = null;        // the decoded selection
var zarnStationsLayer = null;   // its layer on the map
var zarnStationsSerial = 0;     // counts hand-offs; a late answer to an old one is dropped
var zarnPendingStations = null; // a hand-off that came before the map
var zarnLegend = null;
var zarnOverlays = null;        // the control that switches the outlines and the stations
var zarnCounties = null;        // {outlines, names, offline}
var zarnTilesReached = false;
var zarnTiming = {};

function zarnGrouped(value) {
    return String(value).replace(/\B(?=(\d{3})+(?!\d))/g, ",");
}

// Where the map script came from: the counties and the worker are beside it.
function zarnScriptFolder() {
    var script = document.getElementById("zarnmapjs");
    var src = script && script.src ? script.src : String(location.href);
    return src.replace(/[^\/]*$/, "");
}

// A line of words at the top of the map, for what could not be loaded; empty hides it.
function zarnSay(text) {
    var element = document.getElementById("map");
    if (!element)
        return;
    var notice = document.getElementById("zarn-notice");
    if (!notice) {
        notice = document.createElement("div");
        notice.id = "zarn-notice";
        notice.setAttribute("role", "status");
        notice.style.cssText = "position:absolute;z-index:1000;top:8px;left:50%;transform:translateX(-50%);"
            + "max-width:70%;font:12px tahoma,arial,sans-serif;background:#fff8e1;color:#3b2f00;"
            + "border:1px solid #c9a227;border-radius:3px;padding:5px 10px;box-shadow:0 1px 4px rgba(0,0,0,.25)";
        element.appendChild(notice);
    }
    notice.textContent = text || "";
    notice.style.display = text ? "block" : "none";
}

// A GET through XMLHttpRequest, which, unlike fetch, also reaches the program's own address
// scheme in older browser engines. Resolves with the answer of the given responseType.
function zarnRequest(url, type) {
    return new Promise(function (resolve, reject) {
        var request = new XMLHttpRequest();
        request.open("GET", url);
        request.responseType = type || "";
        request.onload = function () {
            if (request.status === 0 || (request.status >= 200 && request.status < 300))
                resolve(request.response);
            else
                reject(new Error("answer " + request.status));
        };
        request.onerror = function () { reject(new Error("no answer from " + String(url).split("/").slice(0, 3).join("/"))); };
        request.send();
    });
}

// -- the selection's block ------------------------------------------------------------

function zarnDecodeStations(buffer) {
    if (buffer.byteLength < 16)
        throw new Error("the selection is cut short");
    var view = new DataView(buffer);
    var magic = String.fromCharCode(view.getUint8(0), view.getUint8(1), view.getUint8(2), view.getUint8(3));
    if (magic !== "ZSL1")
        throw new Error("the selection is in an unknown form");
    var n = view.getUint32(4, true), h = view.getUint32(8, true), t = view.getUint32(12, true);
    if (buffer.byteLength !== 16 + h + 25 * n + t)
        throw new Error("the selection is cut short");
    var header = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 16, h)));
    var o = 16 + h;
    var s = {
        count: n,
        classes: header.classes,
        lat: new Float64Array(buffer, o, n),
        lon: new Float64Array(buffer, o + 8 * n, n),
        ends: new Uint32Array(buffer, o + 16 * n, n),
        aadt: new Int32Array(buffer, o + 20 * n, n),
        cls: new Uint8Array(buffer, o + 24 * n, n),
        text: new Uint8Array(buffer, o + 25 * n, t),
        decoder: new TextDecoder()
    };
    // Web Mercator positions on the unit square, worked out once for every drawing.
    s.mx = new Float64Array(n);
    s.my = new Float64Array(n);
    var south = 90, north = -90, west = 180, east = -180, placed = 0;
    for (var i = 0; i < n; ++i) {
        var la = s.lat[i], lo = s.lon[i];
        if (la !== la) {
            s.mx[i] = NaN;
            continue;
        }
        ++placed;
        if (la < south) south = la;
        if (la > north) north = la;
        if (lo < west) west = lo;
        if (lo > east) east = lo;
        var sin = Math.sin(la * Math.PI / 180);
        s.mx[i] = (lo + 180) / 360;
        s.my[i] = 0.5 - Math.log((1 + sin) / (1 - sin)) / (4 * Math.PI);
    }
    s.placed = placed;
    s.bounds = placed ? [[south, west], [north, east]] : null;
    return s;
}

function zarnStationNumber(s, i) {
    var start = i ? s.ends[i - 1] : 0;
    return s.decoder.decode(s.text.subarray(start, s.ends[i]));
}

// One station as the page holds it (for the program's checks and the hover text).
function zarnStationAt(i) {
    var s = zarnStations;
    if (!s || i < 0 || i >= s.count)
        return null;
    return { number: zarnStationNumber(s, i), latitude: s.lat[i] === s.lat[i] ? s.lat[i] : null,
             longitude: s.lon[i] === s.lon[i] ? s.lon[i] : null, aadt: s.aadt[i], aadtClass: s.cls[i] };
}

// -- the layer ------------------------------------------------------------------------

function zarnClusterLabel(count) {
    if (count >= 10000)
        return Math.round(count / 1000) + "k";
    if (count >= 1000)
        return (Math.round(count / 100) / 10) + "k";
    return String(count);
}

function zarnMakeStationsLayer(s, click) {
    var Layer = L.Layer.extend({
        onAdd: function (map) {
            this._map = map;
            var pane = map.getPane("zarnStations") || map.createPane("zarnStations");
            pane.style.zIndex = 450;
            pane.style.pointerEvents = "none";
            this._canvas = L.DomUtil.create("canvas", "zarn-stations leaflet-zoom-animated", pane);
            this._hover = L.DomUtil.create("div", "zarn-hover", map.getContainer());
            this._hover.style.cssText = "position:absolute;z-index:900;display:none;pointer-events:none;"
                + "font:12px tahoma,arial,sans-serif;background:#fff;border:1px solid #777;border-radius:3px;"
                + "padding:2px 6px;white-space:nowrap;box-shadow:0 1px 3px rgba(0,0,0,.3)";
            this._items = null;
            this._request = 0;
            this._startClustering();
            map.on("moveend resize", this._redraw, this);
            map.on("zoomanim", this._animateZoom, this);
            map.on("mousemove", this._pointerMoved, this);
            map.on("mouseout", this._hideHover, this);
            map.on("click", this._clicked, this);
            this._redraw();
        },
        onRemove: function (map) {
            map.off("moveend resize", this._redraw, this);
            map.off("zoomanim", this._animateZoom, this);
            map.off("mousemove", this._pointerMoved, this);
            map.off("mouseout", this._hideHover, this);
            map.off("click", this._clicked, this);
            if (this._worker)
                this._worker.terminate();
            this._worker = null;
            L.DomUtil.remove(this._canvas);
            L.DomUtil.remove(this._hover);
            map.getContainer().style.cursor = "";
        },
        _options: function () {
            // Fewer zoom levels of clusters for a large selection: beyond the last one the
            // stations show one by one.
            var maxZoom = s.placed > 200000 ? 11 : s.placed > 20000 ? 13 : 15;
            // Wider groups for a large selection: fewer, clearer clusters, quicker to draw.
            return { radius: s.placed > 20000 ? 50 : 26, minPoints: 4, maxZoom: maxZoom };
        },
        _startClustering: function () {
            var self = this;
            var unavailable = "The stations could not be grouped: the clustering script could not be loaded. "
                + "They show one by one.";
            try {
                this._worker = new Worker(zarnScriptFolder() + "zarnmapworker.js");
            } catch (e) {
                this._worker = null;
                zarnSay(unavailable);
                return;
            }
            this._worker.onmessage = function (event) {
                var m = event.data;
                if (m.loaded !== undefined) {
                    self._workerReady = true;
                    zarnTiming.clustered = performance.now();
                    self._redraw();
                } else if (m.clusters && m.clusters.id === self._request) {
                    self._drawItems(m.clusters.items, self._pendingFrame);
                } else if (m.expansion && m.expansion.id === self._request) {
                    self._map.setView(self._pendingCentre, m.expansion.zoom);
                } else if (m.failed) {
                    zarnSay("The stations could not be grouped: " + m.failed + ". They show one by one.");
                }
            };
            this._worker.onerror = function (event) {
                event.preventDefault();
                self._worker = null;
                zarnSay(unavailable);
            };
            var lat = new Float64Array(s.lat), lon = new Float64Array(s.lon);
            this._worker.postMessage({ load: { lat: lat, lon: lon, options: this._options() } },
                                     [lat.buffer, lon.buffer]);
        },
        // The part of the map the canvas covers: the view and half of it around.
        _frame: function () {
            var map = this._map, size = map.getSize();
            var pad = size.multiplyBy(0.5);
            var topLeft = map.containerPointToLayerPoint(pad.multiplyBy(-1)).round();
            var zoom = map.getZoom();
            var scale = 256 * Math.pow(2, zoom);
            var origin = map.getPixelBounds().min.subtract(pad);
            return { width: size.x + 2 * pad.x, height: size.y + 2 * pad.y, topLeft: topLeft,
                     zoom: zoom, center: map.getCenter(), scale: scale, ox: origin.x, oy: origin.y,
                     bounds: L.latLngBounds(map.containerPointToLatLng(pad.multiplyBy(-1)),
                                            map.containerPointToLatLng(size.add(pad))) };
        },
        _prepareCanvas: function (frame) {
            var canvas = this._canvas, ratio = window.devicePixelRatio || 1;
            L.DomUtil.setPosition(canvas, frame.topLeft);
            canvas.style.width = frame.width + "px";
            canvas.style.height = frame.height + "px";
            canvas.width = Math.round(frame.width * ratio);
            canvas.height = Math.round(frame.height * ratio);
            var context = canvas.getContext("2d");
            context.setTransform(ratio, 0, 0, ratio, 0, 0);
            return context;
        },
        // While the map zooms with animation the drawing is scaled with it, as the map's
        // own renderers do; it is drawn anew when the zoom ends.
        _animateZoom: function (e) {
            var frame = this._drawnFrame, map = this._map;
            if (!frame)
                return;
            var scale = map.getZoomScale(e.zoom, frame.zoom);
            var half = L.point(frame.width / 2, frame.height / 2);
            var offset = half.multiplyBy(-scale).add(map.project(frame.center, e.zoom))
                .subtract(map._getNewPixelOrigin(e.center, e.zoom));
            L.DomUtil.setTransform(this._canvas, offset, scale);
        },
        _redraw: function () {
            if (!this._map)
                return;
            var frame = this._frame();
            var b = frame.bounds;
            var bbox = [Math.max(-180, b.getWest()), Math.max(-85, b.getSouth()),
                        Math.min(180, b.getEast()), Math.min(85, b.getNorth())];
            var zoom = Math.round(frame.zoom);
            if (this._worker && this._workerReady) {
                this._pendingFrame = frame;
                this._worker.postMessage({ clusters: { id: ++this._request, bbox: bbox, zoom: zoom } });
            } else if (s.placed <= ZARN_DOTS_UP_TO) {
                this._drawItems(this._everyStation(), frame);
            } else {
                this._drawAll(frame);
            }
        },
        // Every placed station as an item of its own, as the worker's answers list them.
        _everyStation: function () {
            var items = new Float64Array(s.placed * 4), k = 0;
            for (var i = 0; i < s.count; ++i) {
                if (s.lat[i] !== s.lat[i])
                    continue;
                items[4 * k] = s.lon[i];
                items[4 * k + 1] = s.lat[i];
                items[4 * k + 2] = i;
                items[4 * k + 3] = -1;
                ++k;
            }
            return items;
        },
        // Every station as a small square of its class's colour, straight into the pixels.
        _drawAll: function (frame) {
            var context = this._prepareCanvas(frame);
            var w = this._canvas.width, h = this._canvas.height, ratio = w / frame.width;
            var image = context.createImageData(w, h);
            var pixels = new Uint32Array(image.data.buffer);
            var rank = new Uint8Array(w * h);
            var colours = s.classes.map(function (c) {
                var v = parseInt(c.colour.slice(1), 16);
                return (0xff000000 | ((v & 0xff) << 16) | (v & 0xff00) | (v >> 16)) >>> 0;
            });
            var scale = frame.scale * ratio, ox = frame.ox * ratio, oy = frame.oy * ratio;
            var size = Math.max(2, Math.round(2 * ratio));
            for (var i = 0; i < s.count; ++i) {
                var x = (s.mx[i] * scale - ox) | 0, y = (s.my[i] * scale - oy) | 0;
                if (!(x >= 0 && y >= 0 && x < w - size && y < h - size))
                    continue;
                var c = s.cls[i] + 1, colour = colours[c - 1];
                for (var dy = 0; dy < size; ++dy) {
                    var at = (y + dy) * w + x;
                    for (var dx = 0; dx < size; ++dx, ++at) {
                        if (rank[at] <= c) {
                            rank[at] = c;
                            pixels[at] = colour;
                        }
                    }
                }
            }
            context.setTransform(1, 0, 0, 1, 0, 0);
            context.putImageData(image, 0, 0);
            this._items = null;
            this._drawnFrame = frame;
            this._mode = "dots";
            if (!zarnTiming.drawn)
                zarnTiming.drawn = performance.now(); // the first picture of this selection
        },
        // Clusters and single stations of the view (flat items from the index).
        _drawItems: function (items, frame) {
            var context = this._prepareCanvas(frame);
            var count = items.length / 4;
            var xs = new Float64Array(count), ys = new Float64Array(count), rs = new Float64Array(count);
            var byClass = s.classes.map(function () { return []; });
            var clusters = [];
            for (var k = 0; k < count; ++k) {
                var lo = items[4 * k], la = items[4 * k + 1];
                var sin = Math.sin(la * Math.PI / 180);
                xs[k] = ((lo + 180) / 360) * frame.scale - frame.ox;
                ys[k] = (0.5 - Math.log((1 + sin) / (1 - sin)) / (4 * Math.PI)) * frame.scale - frame.oy;
                var what = items[4 * k + 2];
                if (what < 0) {
                    // No larger than half the grouping distance, so that clusters do not
                    // cover each other.
                    rs[k] = Math.min(this._options().radius / 2, 9 + 3 * Math.log(-what) / Math.LN10);
                    clusters.push(k);
                } else {
                    var c = s.cls[what];
                    rs[k] = s.classes[c].radius;
                    byClass[c].push(k);
                }
            }
            context.lineWidth = 1;
            context.strokeStyle = "rgba(30,30,30,0.65)";
            for (var c2 = 0; c2 < byClass.length; ++c2) {
                var list = byClass[c2];
                if (!list.length)
                    continue;
                context.fillStyle = s.classes[c2].colour;
                context.beginPath();
                for (var j = 0; j < list.length; ++j) {
                    var q = list[j];
                    context.moveTo(xs[q] + rs[q], ys[q]);
                    context.arc(xs[q], ys[q], rs[q], 0, 2 * Math.PI);
                }
                context.fill();
                context.stroke();
            }
            context.font = "bold 11px tahoma,arial,sans-serif";
            context.textAlign = "center";
            context.textBaseline = "middle";
            for (var m = 0; m < clusters.length; ++m) {
                var k2 = clusters[m];
                context.beginPath();
                context.arc(xs[k2], ys[k2], rs[k2], 0, 2 * Math.PI);
                context.fillStyle = "rgba(255,255,255,0.9)";
                context.fill();
                context.lineWidth = 2.5;
                context.strokeStyle = "#34495e";
                context.stroke();
                context.fillStyle = "#1b2631";
                context.fillText(zarnClusterLabel(-items[4 * k2 + 2]), xs[k2], ys[k2] + 0.5);
            }
            this._items = { values: items, xs: xs, ys: ys, rs: rs, count: count,
                            clusters: clusters.length, points: count - clusters.length };
            this._drawnFrame = frame;
            this._mode = "clusters";
            if (!zarnTiming.drawn)
                zarnTiming.drawn = performance.now(); // the first picture of this selection
        },
        // The item under a point of the map's container: the one drawn last wins.
        _itemAt: function (containerPoint) {
            var items = this._items, frame = this._drawnFrame;
            if (!items || !frame)
                return -1;
            var map = this._map;
            var shift = map.containerPointToLayerPoint([0, 0]).subtract(frame.topLeft);
            var x = containerPoint.x + shift.x, y = containerPoint.y + shift.y;
            var best = -1;
            for (var k = 0; k < items.count; ++k) {
                var dx = items.xs[k] - x, dy = items.ys[k] - y, r = items.rs[k] + 2;
                if (dx * dx + dy * dy <= r * r && (best < 0 || items.values[4 * k + 2] < 0 || items.values[4 * best + 2] >= 0))
                    best = k;
            }
            return best;
        },
        _pointerMoved: function (e) {
            var k = this._itemAt(e.containerPoint);
            var container = this._map.getContainer();
            if (k < 0) {
                this._hideHover();
                return;
            }
            var what = this._items.values[4 * k + 2];
            var text;
            if (what < 0) {
                text = zarnGrouped(-what) + " stations; click to zoom in";
            } else {
                var a = s.aadt[what];
                text = "Station " + zarnStationNumber(s, what) + " \u2013 AADT " + (a < 0 ? "unknown" : zarnGrouped(a));
            }
            this._hover.textContent = text;
            this._hover.style.display = "block";
            this._hover.style.left = (e.containerPoint.x + 12) + "px";
            this._hover.style.top = (e.containerPoint.y + 12) + "px";
            container.style.cursor = "pointer";
        },
        _hideHover: function () {
            if (this._hover)
                this._hover.style.display = "none";
            if (this._map)
                this._map.getContainer().style.cursor = "";
        },
        _clicked: function (e) {
            var k = this._itemAt(e.containerPoint);
            if (k < 0)
                return;
            var items = this._items, what = items.values[4 * k + 2];
            var centre = L.latLng(items.values[4 * k + 1], items.values[4 * k]);
            if (what < 0) {
                var id = items.values[4 * k + 3];
                if (this._worker) {
                    this._pendingCentre = centre;
                    this._worker.postMessage({ expansion: { id: ++this._request, clusterId: id } });
                }
                return;
            }
            zarnStationClicked(what, click);
        }
    });
    return new Layer();
}

// A click on a station: the program does what a click on it in the station list does.
function zarnStationClicked(index, click) {
    zarnTiming.lastClick = index;
    if (!click)
        return;
    zarnRequest(click + index).catch(function () {
        zarnSay("The program did not answer the click on the station.");
    });
}

// -- the legend -----------------------------------------------------------------------

function zarnMakeLegend(s) {
    var Legend = L.Control.extend({
        options: { position: "bottomleft" },
        onAdd: function () {
            var box = L.DomUtil.create("div", "zarn-legend");
            box.id = "zarn-legend";
            box.style.cssText = "font:12px tahoma,arial,sans-serif;background:rgba(255,255,255,.92);"
                + "padding:6px 9px;border-radius:4px;box-shadow:0 1px 5px rgba(0,0,0,.35);line-height:18px";
            var html = '<div style="font-weight:bold;margin-bottom:2px">AADT (vehicles a day)</div>';
            for (var i = 0; i < s.classes.length; ++i) {
                var c = s.classes[i], d = 2 * c.radius;
                html += '<div class="zarn-legend-class"><span style="display:inline-block;width:18px;text-align:center;vertical-align:middle">'
                    + '<span style="display:inline-block;width:' + d + "px;height:" + d + "px;border-radius:50%;background:"
                    + zarnEscape(c.colour) + ';border:1px solid rgba(30,30,30,.65);vertical-align:middle"></span></span> '
                    + zarnEscape(c.label) + "</div>";
            }
            html += '<div style="margin-top:3px"><span style="display:inline-block;width:18px;text-align:center;vertical-align:middle">'
                + '<span style="display:inline-block;width:12px;height:12px;border-radius:50%;background:#fff;border:2px solid #34495e;vertical-align:middle"></span></span> '
                + "stations close together</div>";
            html += '<div class="zarn-legend-count" style="margin-top:3px;color:#444">' + zarnGrouped(s.count) + (s.count === 1 ? " station" : " stations")
                + (s.placed < s.count ? ", " + zarnGrouped(s.count - s.placed) + " without a position" : "") + "</div>";
            box.innerHTML = html;
            L.DomEvent.disableClickPropagation(box);
            return box;
        }
    });
    return new Legend();
}

// -- the counties ---------------------------------------------------------------------

var ZARN_COUNTY_FILLS = ["#efe9dc", "#e3ecdf", "#e2e9f1", "#f0e4e8", "#e9e6f2"];

function zarnStyleCounties() {
    if (!zarnCounties)
        return;
    var offline = !zarnTilesReached;
    zarnCounties.outlines.setStyle(function (feature) {
        return offline
            ? { color: "#7d8793", weight: 1.2, opacity: 1, fill: true, fillOpacity: 1,
                fillColor: ZARN_COUNTY_FILLS[feature.properties.shade % ZARN_COUNTY_FILLS.length] }
            : { color: "#3d4c5c", weight: 1, opacity: 0.7, dashArray: "5 4", fill: false };
    });
    var pane = zarnMap.getPane("zarnCountyNames");
    if (pane)
        pane.style.opacity = offline ? "1" : "0.8";
}

function zarnLoadCounties() {
    var countiesPane = zarnMap.createPane("zarnCounties");
    countiesPane.style.zIndex = 410;
    countiesPane.style.pointerEvents = "none";
    // The names lie above the stations, so that clusters never hide them.
    var namesPane = zarnMap.createPane("zarnCountyNames");
    namesPane.style.zIndex = 460;
    namesPane.style.pointerEvents = "none";
    zarnRequest(zarnScriptFolder() + "counties.geojson", "json").then(function (data) {
        if (!data)
            throw new Error("not GeoJSON");
        if (!zarnMap)
            return;
        (data.features || []).forEach(function (f, i) { f.properties.shade = i; });
        var outlines = L.geoJSON(data, { pane: "zarnCounties", interactive: false });
        var names = L.layerGroup();
        (data.features || []).forEach(function (f) {
            var at = f.properties.label;
            if (!at)
                return;
            names.addLayer(L.marker([at[1], at[0]], {
                pane: "zarnCountyNames", interactive: false, keyboard: false,
                icon: L.divIcon({ className: "zarn-county-name", iconSize: null,
                                  html: '<span style="position:relative;left:-50%;font:bold 11px tahoma,arial,sans-serif;'
                                      + "color:#4a5561;letter-spacing:.5px;text-transform:uppercase;white-space:nowrap;"
                                      + 'text-shadow:0 0 3px #fff,0 0 3px #fff">' + zarnEscape(f.properties.name) + "</span>" })
            }));
        });
        zarnCounties = { outlines: outlines, names: names, group: L.layerGroup([outlines, names]) };
        zarnCounties.group.addTo(zarnMap);
        zarnStyleCounties();
        zarnOverlays.addOverlay(zarnCounties.group, "County outlines");
    }).catch(function (e) {
        zarnSay("The county outlines could not be loaded (" + (e && e.message || e) + ").");
    });
}

// -- the program's calls --------------------------------------------------------------

function zarnSetUpLayers(tiles) {
    zarnOverlays = L.control.layers(null, null, { position: "topleft", collapsed: false }).addTo(zarnMap);
    zarnTilesReached = false;
    if (tiles) {
        tiles.on("tileload", function () {
            if (!zarnTilesReached) {
                zarnTilesReached = true;
                zarnStyleCounties();
            }
        });
        // Until a tile arrives the map is drawn as without tiles.
    }
    zarnLoadCounties();
    if (zarnPendingStations) {
        var pending = zarnPendingStations;
        zarnPendingStations = null;
        zarnShowStations(pending);
    }
}

function zarnReplaceStations(s, click) {
    if (zarnStationsLayer) {
        zarnOverlays.removeLayer(zarnStationsLayer);
        zarnMap.removeLayer(zarnStationsLayer);
    }
    if (zarnLegend)
        zarnLegend.remove();
    zarnStations = s;
    zarnStationsLayer = zarnMakeStationsLayer(s, click);
    if (s.bounds)
        zarnMap.fitBounds(s.bounds, { padding: [24, 24], maxZoom: 13, animate: false });
    zarnStationsLayer.addTo(zarnMap);
    zarnOverlays.addOverlay(zarnStationsLayer, "Stations");
    zarnLegend = zarnMakeLegend(s).addTo(zarnMap);
}

function zarnShowStations(source) {
    if (!zarnMap) {
        // Before initMap the hand-off waits; without a map library there is nothing to
        // draw on, and the map already says so.
        if (typeof L !== "undefined" && typeof ZarnProvider !== "undefined")
            zarnPendingStations = source;
        return false;
    }
    var serial = ++zarnStationsSerial;
    zarnTiming = { handed: performance.now() };
    zarnRequest(source.data, "arraybuffer").then(function (buffer) {
        if (serial !== zarnStationsSerial || !zarnMap)
            return;
        // The map may have been hidden (another tab) and shown at a new size since.
        zarnMap.invalidateSize(false);
        zarnTiming.fetched = performance.now();
        var s = zarnDecodeStations(buffer);
        zarnTiming.decoded = performance.now();
        zarnSay("");
        zarnReplaceStations(s, source.click);
    }).catch(function (e) {
        if (serial === zarnStationsSerial)
            zarnSay("The stations of the selection could not be loaded (" + (e && e.message || e) + ").");
    });
    return true;
}

// The layer's state, for the program's checks and for measuring it.
function zarnStationsState() {
    var layer = zarnStationsLayer, items = layer && layer._items;
    var legend = document.getElementById("zarn-legend");
    var notice = document.getElementById("zarn-notice");
    return {
        serial: zarnStationsSerial,
        count: zarnStations ? zarnStations.count : 0,
        mode: layer ? layer._mode || "" : "",
        clustered: !!(layer && layer._workerReady),
        points: items ? items.points : 0,
        clusters: items ? items.clusters : 0,
        legend: legend ? Array.prototype.map.call(legend.querySelectorAll(".zarn-legend-class"),
                                                  function (e) { return e.textContent.trim(); }) : [],
        counties: zarnCounties ? zarnCounties.outlines.getLayers().length : 0,
        tiles: zarnTilesReached,
        notice: notice && notice.style.display !== "none" ? notice.textContent : "",
        timing: zarnTiming
    };
}

// Where station index is drawn as a dot of its own in the map's container; null when it
// is inside a cluster or out of view.
function zarnStationPoint(index) {
    var layer = zarnStationsLayer, items = layer && layer._items;
    if (!items)
        return null;
    var frame = layer._drawnFrame;
    var shift = zarnMap.containerPointToLayerPoint([0, 0]).subtract(frame.topLeft);
    for (var k = 0; k < items.count; ++k)
        if (items.values[4 * k + 2] === index)
            return { x: items.xs[k] - shift.x, y: items.ys[k] - shift.y };
    return null;
}
