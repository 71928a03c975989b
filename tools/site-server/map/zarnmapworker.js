// The clustering of a large stations layer, away from the page's own thread: the page
// hands the positions over once, then asks for the clusters of each view it shows.
//
//   {load: {lat: Float64Array, lon: Float64Array, options}}  ->  {loaded: count}
//   {clusters: {id, bbox: [w, s, e, n], zoom}}               ->  {clusters: {id, items}}
//   {expansion: {id, clusterId}}                             ->  {expansion: {id, zoom}}
//
// Supercluster stands above this script.
var zarnIndex = null;

self.onmessage = function (event) {
    var message = event.data;
    try {
        if (message.load) {
            var lat = message.load.lat, lon = message.load.lon, points = [];
            for (var i = 0; i < lat.length; ++i) {
                if (lat[i] === lat[i])
                    points.push({ geometry: { coordinates: [lon[i], lat[i]] }, properties: { i: i } });
            }
            zarnIndex = new Supercluster(message.load.options);
            zarnIndex.load(points);
            self.postMessage({ loaded: points.length });
        } else if (message.clusters && zarnIndex) {
            var found = zarnIndex.getClusters(message.clusters.bbox, message.clusters.zoom);
            // Flat numbers: longitude, latitude, and the station index (>= 0) or minus the
            // count of a cluster with its id following.
            var items = new Float64Array(found.length * 4);
            for (var k = 0; k < found.length; ++k) {
                var f = found[k], p = f.properties;
                items[4 * k] = f.geometry.coordinates[0];
                items[4 * k + 1] = f.geometry.coordinates[1];
                items[4 * k + 2] = p.cluster ? -p.point_count : p.i;
                items[4 * k + 3] = p.cluster ? p.cluster_id : -1;
            }
            self.postMessage({ clusters: { id: message.clusters.id, items: items } }, [items.buffer]);
        } else if (message.expansion && zarnIndex) {
            self.postMessage({ expansion: { id: message.expansion.id,
                zoom: zarnIndex.getClusterExpansionZoom(message.expansion.clusterId) } });
        }
    } catch (e) {
        self.postMessage({ failed: String(e && e.message || e) });
    }
};
